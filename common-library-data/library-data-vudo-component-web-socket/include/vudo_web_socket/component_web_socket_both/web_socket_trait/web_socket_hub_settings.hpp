#pragma once
// The hub's limits and its allowed browser origins, as process settings:
//   --web-socket-hub-limits=packets=65536,bytes=268435456,offline-sec=600,drain-sec=30,handshake-sec=10
//     (any subset, in any order): per identity, the packets and bytes its queue may hold, how long
//     a queue without a connection is kept, how long one message may take to reach a client
//     before the client counts as not draining, and how long the upgrade may take;
//   --web-socket-allowed-origins=<origin>,<origin>: browser origins let in besides loopback ones;
//   --web-socket-request-deadline-sec=6: how long a request to another hub client waits for its
//     reply before it fails and leaves the pending-reply map.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/settings/context_element.hpp"

namespace vudo_web_socket {

struct ContextSharedWebSocketHubLimits
    : vizuzaror_base::TraitContextElementShared<ContextSharedWebSocketHubLimits> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
        "component_web_socket_both::web_socket_trait::ContextSharedWebSocketHubLimits";
    static constexpr std::string_view kConsoleKey = "web-socket-hub-limits";

    std::uint64_t m_queue_packets = 65536;
    std::uint64_t m_queue_bytes = 256ull << 20;
    std::uint64_t m_offline_sec = 600;
    std::uint64_t m_drain_sec = 30;
    std::uint64_t m_handshake_sec = 10;

    // Every limit must be a positive decimal; an unknown name refuses the whole text.
    static std::optional<ContextSharedWebSocketHubLimits> from_argument_value_string(
        std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

struct ContextSharedWebSocketAllowedOrigins
    : vizuzaror_base::TraitContextElementShared<ContextSharedWebSocketAllowedOrigins> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
        "component_web_socket_both::web_socket_trait::ContextSharedWebSocketAllowedOrigins";
    static constexpr std::string_view kConsoleKey = "web-socket-allowed-origins";

    std::vector<std::string> m_origins;

    static std::optional<ContextSharedWebSocketAllowedOrigins> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

struct ContextSharedWebSocketRequestDeadlineSec
    : vizuzaror_base::TraitContextElementShared<ContextSharedWebSocketRequestDeadlineSec> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
        "component_web_socket_both::web_socket_trait::ContextSharedWebSocketRequestDeadlineSec";
    static constexpr std::string_view kConsoleKey = "web-socket-request-deadline-sec";

    std::uint64_t m_value = 6;

    // A positive decimal number of seconds.
    static std::optional<ContextSharedWebSocketRequestDeadlineSec> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const { return std::to_string(m_value); }
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

// The deployment hosts of the two remote address kinds, "through=<host>:<port>,verez=<host>"
// (either part, or none: both are empty by default and their addresses then fail).
struct ContextSharedWebSocketRemoteHosts
    : vizuzaror_base::TraitContextElementShared<ContextSharedWebSocketRemoteHosts> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
        "component_web_socket_both::web_socket_trait::ContextSharedWebSocketRemoteHosts";
    static constexpr std::string_view kConsoleKey = "web-socket-remote-hosts";

    // Remote type 2: its host and the one port it serves.
    std::string m_through_host;
    std::uint16_t m_through_port = 0;
    // Remote type 3: the relay host.
    std::string m_verez_host;

    // An unknown name or a through part without a decimal port refuses the whole text.
    static std::optional<ContextSharedWebSocketRemoteHosts> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

// Whether a hub lets in an upgrade request with this Origin header: no header and schemes other
// than http and https pass; an http(s) origin passes when its host is a loopback one
// (localhost, 127.x.x.x, [::1]) or when it is listed; "null" passes only when listed.
bool web_socket_origin_allowed(const std::optional<std::string>& origin,
                               const std::vector<std::string>& allowed);

}  // namespace vudo_web_socket
