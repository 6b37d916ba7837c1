#include "radeviva_base/web_socket_config.hpp"

#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace radeviva_base {

using Json = nlohmann::ordered_json;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

OrrinDeviceInfo OrrinDeviceInfo::make_default() {
    OrrinDeviceInfo info;
    info.m_device_id = "device-" + crab_base::CompiledInfo::make_default().m_compiled_time_stamp +
                       "-" + vizuzaror_base::CrossedTimeString::time_stamp_with_random_string();
    return info;
}

Json OrrinDeviceInfo::to_json() const {
    Json json = Json::object();
    json["m_device_id"] = m_device_id;
    return json;
}

CrateResult<OrrinDeviceInfo> OrrinDeviceInfo::from_json(const Json& json) {
    if (!json.is_object()) {
        return std::unexpected(
            CrateError::from_str("invalid type: " + std::string(json.type_name()) +
                                 ", expected struct OrrinDeviceInfo"));
    }
    if (!json.contains("m_device_id")) {
        return std::unexpected(CrateError::from_str("missing field `m_device_id`"));
    }
    const Json& id = json["m_device_id"];
    if (!id.is_string()) {
        return std::unexpected(CrateError::from_str("invalid type: " + std::string(id.type_name()) +
                                                    ", expected a string"));
    }
    OrrinDeviceInfo info;
    info.m_device_id = id.get<std::string>();
    return info;
}

WebSocketConfig WebSocketConfig::empty() {
    WebSocketConfig config;
    config.m_compiled_time_sec = crab_base::CompiledInfo::make_default();
    config.m_device_info = OrrinDeviceInfo::make_default();
    return config;
}

const std::string& WebSocketConfig::web_socket_device_id() {
    // Once per library, and never released: threads may still ask while the process ends.
    static const WebSocketConfig* const loaded = new WebSocketConfig(load_from_file());
    return loaded->m_device_info.m_device_id;
}

Json WebSocketConfig::to_json() const {
    Json json = Json::object();
    json["m_compiled_time_sec"] = m_compiled_time_sec.to_json();
    json["m_device_info"] = m_device_info.to_json();
    return json;
}

CrateResult<WebSocketConfig> WebSocketConfig::from_json(const Json& json) {
    if (!json.is_object()) {
        return std::unexpected(
            CrateError::from_str("invalid type: " + std::string(json.type_name()) +
                                 ", expected struct WebSocketConfig"));
    }
    for (const char* key : {"m_compiled_time_sec", "m_device_info"}) {
        if (!json.contains(key)) {
            return std::unexpected(
                CrateError::from_str("missing field `" + std::string(key) + "`"));
        }
    }
    auto compiled = crab_base::CompiledInfo::from_json(json["m_compiled_time_sec"]);
    if (!compiled) return std::unexpected(std::move(compiled).error());
    auto device = OrrinDeviceInfo::from_json(json["m_device_info"]);
    if (!device) return std::unexpected(std::move(device).error());
    WebSocketConfig config;
    config.m_compiled_time_sec = std::move(*compiled);
    config.m_device_info = std::move(*device);
    return config;
}

}  // namespace radeviva_base
