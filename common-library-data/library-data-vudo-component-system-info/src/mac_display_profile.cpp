#include "vudo_system_info/mac_display_profile.hpp"

#include <string>

namespace vudo_system_info {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using Json = nlohmann::ordered_json;

CrateError invalid_type(const Json& json, std::string_view expected) {
    return CrateError::from_str("invalid type: " + std::string(json.type_name()) + ", expected " +
                                std::string(expected));
}

CrateError invalid_length(std::size_t length, std::string_view name, std::size_t fields) {
    return CrateError::from_str("invalid length " + std::to_string(length) + ", expected struct " +
                                std::string(name) + " with " + std::to_string(fields) +
                                (fields == 1 ? " element" : " elements"));
}

CrateResult<std::string> text_of(const Json& json) {
    if (!json.is_string()) return std::unexpected(invalid_type(json, "a string"));
    return json.get<std::string>();
}

CrateResult<std::optional<std::string>> optional_text_of(const Json& json) {
    if (json.is_null()) return std::optional<std::string>();
    auto text = text_of(json);
    if (!text) return std::unexpected(invalid_type(json, "a string or null"));
    return std::optional<std::string>(std::move(*text));
}

Json optional_json(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

}  // namespace

Json MacDisplayElement::to_json() const {
    Json json = Json::object();
    json["_name"] = m_name;
    json["sppci_model"] = optional_json(m_sppci_model);
    json["sppci_cores"] = optional_json(m_sppci_cores);
    return json;
}

CrateResult<MacDisplayElement> MacDisplayElement::from_json(const Json& json) {
    const Json null;
    const Json* name = nullptr;
    const Json* model = &null;
    const Json* cores = &null;
    if (json.is_array()) {
        if (json.size() != 3)
            return std::unexpected(invalid_length(json.size(), "MacDisplayElement", 3));
        name = &json[0];
        model = &json[1];
        cores = &json[2];
    } else if (json.is_object()) {
        if (json.contains("_name")) name = &json["_name"];
        if (json.contains("sppci_model")) model = &json["sppci_model"];
        if (json.contains("sppci_cores")) cores = &json["sppci_cores"];
        if (!name) return std::unexpected(CrateError::from_str("missing field `_name`"));
    } else {
        return std::unexpected(invalid_type(json, "struct MacDisplayElement"));
    }
    MacDisplayElement element;
    auto name_text = text_of(*name);
    if (!name_text) return std::unexpected(std::move(name_text).error());
    element.m_name = std::move(*name_text);
    auto model_text = optional_text_of(*model);
    if (!model_text) return std::unexpected(std::move(model_text).error());
    element.m_sppci_model = std::move(*model_text);
    auto cores_text = optional_text_of(*cores);
    if (!cores_text) return std::unexpected(std::move(cores_text).error());
    element.m_sppci_cores = std::move(*cores_text);
    return element;
}

Json MacDisplayProfile::to_json() const {
    Json list = Json::array();
    for (const MacDisplayElement& element : m_sp_displays_data_type)
        list.push_back(element.to_json());
    Json json = Json::object();
    json["SPDisplaysDataType"] = std::move(list);
    return json;
}

CrateResult<MacDisplayProfile> MacDisplayProfile::from_json(const Json& json) {
    const Json* list = nullptr;
    if (json.is_array()) {
        if (json.size() != 1)
            return std::unexpected(invalid_length(json.size(), "MacDisplayProfile", 1));
        list = &json[0];
    } else if (json.is_object()) {
        if (!json.contains("SPDisplaysDataType")) {
            return std::unexpected(CrateError::from_str("missing field `SPDisplaysDataType`"));
        }
        list = &json["SPDisplaysDataType"];
    } else {
        return std::unexpected(invalid_type(json, "struct MacDisplayProfile"));
    }
    if (!list->is_array()) return std::unexpected(invalid_type(*list, "a sequence"));
    MacDisplayProfile profile;
    for (const Json& item : *list) {
        auto element = MacDisplayElement::from_json(item);
        if (!element) return std::unexpected(std::move(element).error());
        profile.m_sp_displays_data_type.push_back(std::move(*element));
    }
    return profile;
}

}  // namespace vudo_system_info
