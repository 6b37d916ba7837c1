#include "crab_base/web_socket_client_service_meta.hpp"

#include <limits>

#include "decimal_text.hpp"
#include "vizuzaror_base/settings/console_split_map.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace crab_base {

using vizuzaror_base::CrateResult;

std::pair<std::string, std::string> WebSocketClientServiceMeta::to_pair_string() const {
    return {std::to_string(m_proto_web_client_service_type), std::to_string(m_service_process_id)};
}

std::string WebSocketClientServiceMeta::to_console_argument_value_string() const {
    return vizuzaror_base::TraitConsoleSplitMap::to_console_split_argument_value(
        vizuzaror_base::ConsoleSplitSet{to_pair_string()});
}

CrateResult<WebSocketClientServiceMeta> WebSocketClientServiceMeta::from_argument_value(
    std::string_view type_text, std::string_view process_id_text) {
    std::int64_t type = 0;
    std::int64_t process_id = 0;
    std::string fault = detail::decimal_fault(type_text, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max(), type);
    if (!fault.empty()) return std::unexpected(VIZ_ERR(fault + ", " + std::string(type_text)));
    fault = detail::decimal_fault(process_id_text, 0, std::numeric_limits<std::uint32_t>::max(),
                                  process_id);
    if (!fault.empty())
        return std::unexpected(VIZ_ERR(fault + ", " + std::string(process_id_text)));
    return WebSocketClientServiceMeta{static_cast<std::int32_t>(type),
                                      static_cast<std::uint32_t>(process_id)};
}

std::string WebSocketClientServiceMeta::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("WebSocketClientServiceMeta", pretty)
        .field("m_proto_web_client_service_type", m_proto_web_client_service_type)
        .field("m_service_process_id", m_service_process_id)
        .finish();
}

nlohmann::ordered_json WebSocketClientServiceMeta::to_json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["m_proto_web_client_service_type"] = m_proto_web_client_service_type;
    json["m_service_process_id"] = m_service_process_id;
    return json;
}

CrateResult<WebSocketClientServiceMeta> WebSocketClientServiceMeta::from_json(
    const nlohmann::ordered_json& json) {
    const auto in_range = [&](const char* name, std::int64_t min, std::int64_t max) {
        if (!json.is_object() || !json.contains(name) || !json[name].is_number_integer())
            return false;
        const auto value = json[name].get<std::int64_t>();
        return value >= min && value <= max;
    };
    if (!in_range("m_proto_web_client_service_type", std::numeric_limits<std::int32_t>::min(),
                  std::numeric_limits<std::int32_t>::max()) ||
        !in_range("m_service_process_id", 0, std::numeric_limits<std::uint32_t>::max()))
        return std::unexpected(
            VIZ_ERR("WebSocketClientServiceMeta needs m_proto_web_client_service_type (i32) and "
                    "m_service_process_id (u32)"));
    return WebSocketClientServiceMeta{json["m_proto_web_client_service_type"].get<std::int32_t>(),
                                      json["m_service_process_id"].get<std::uint32_t>()};
}

}  // namespace crab_base
