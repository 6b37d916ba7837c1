#pragma once
// One hub service: the client type under which a hub runs and the id of the process hosting it.

#include <compare>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace crab_base {

struct WebSocketClientServiceMeta {
    static constexpr std::string_view kFullTypeName =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_context_shared_collection::"
        "web_socket_client_service_meta::WebSocketClientServiceMeta";

    // A client type number of the hub protocol.
    std::int32_t m_proto_web_client_service_type = 0;
    std::uint32_t m_service_process_id = 0;

    // Ordered by client type, then process id.
    friend auto operator<=>(const WebSocketClientServiceMeta&,
                            const WebSocketClientServiceMeta&) = default;

    // The client type, ":" and the process id, both in decimal (11:4242, -100:7).
    std::string to_console_argument_value_string() const;
    // The client type and the process id in decimal.
    std::pair<std::string, std::string> to_pair_string() const;
    // A signed 32-bit type and an unsigned 32-bit process id, both plain decimal ('+' allowed,
    // '-' for the type only); the first text that does not parse fails.
    static vizuzaror_base::CrateResult<WebSocketClientServiceMeta> from_argument_value(
        std::string_view type_text, std::string_view process_id_text);

    std::string debug_text(bool pretty) const;
    nlohmann::ordered_json to_json() const;
    static vizuzaror_base::CrateResult<WebSocketClientServiceMeta> from_json(
        const nlohmann::ordered_json& json);
};

}  // namespace crab_base
