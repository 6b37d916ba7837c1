#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

#include <algorithm>
#include <charconv>

#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_web_socket {

using Limits = ContextSharedWebSocketHubLimits;

namespace {

struct LimitField {
    std::string_view name;
    std::uint64_t Limits::*member;
};
constexpr LimitField kLimitFields[] = {
    {"packets", &Limits::m_queue_packets},       {"bytes", &Limits::m_queue_bytes},
    {"offline-sec", &Limits::m_offline_sec},     {"drain-sec", &Limits::m_drain_sec},
    {"handshake-sec", &Limits::m_handshake_sec},
};

std::vector<std::string_view> split_commas(std::string_view text) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        parts.push_back(vizuzaror_base::trim_white_space(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return parts;
}

bool loopback_host(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    return host.starts_with("127.") && std::all_of(host.begin(), host.end(), [](char c) {
               return c == '.' || (c >= '0' && c <= '9');
           });
}

}  // namespace

std::optional<Limits> Limits::from_argument_value_string(std::string text) {
    Limits limits;
    for (const std::string_view part : split_commas(text)) {
        const std::size_t equal = part.find('=');
        if (equal == std::string_view::npos) return std::nullopt;
        const std::string_view name = part.substr(0, equal);
        const std::string_view digits = part.substr(equal + 1);
        const auto field = std::find_if(std::begin(kLimitFields), std::end(kLimitFields),
                                        [&](const LimitField& f) { return f.name == name; });
        std::uint64_t value = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (field == std::end(kLimitFields) || parsed.ec != std::errc() ||
            parsed.ptr != digits.data() + digits.size() || value == 0)
            return std::nullopt;
        limits.*(field->member) = value;
    }
    return limits;
}

std::vector<std::string> Limits::help_information() {
    return {"packets=<n>,bytes=<n>,offline-sec=<n>,drain-sec=<n>,handshake-sec=<n>"};
}

std::string Limits::to_console_argument_value() const {
    std::string text;
    for (const LimitField& field : kLimitFields) {
        if (!text.empty()) text += ",";
        text += std::string(field.name) + "=" + std::to_string(this->*(field.member));
    }
    return text;
}

std::optional<ContextSharedWebSocketAllowedOrigins>
ContextSharedWebSocketAllowedOrigins::from_argument_value_string(std::string text) {
    ContextSharedWebSocketAllowedOrigins allowed;
    for (const std::string_view part : split_commas(text))
        if (!part.empty()) allowed.m_origins.emplace_back(part);
    return allowed;
}

std::string ContextSharedWebSocketAllowedOrigins::to_console_argument_value() const {
    std::string text;
    for (const std::string& origin : m_origins) text += (text.empty() ? "" : ",") + origin;
    return text;
}

std::optional<ContextSharedWebSocketRequestDeadlineSec>
ContextSharedWebSocketRequestDeadlineSec::from_argument_value_string(std::string text) {
    const std::string_view digits = vizuzaror_base::trim_white_space(text);
    ContextSharedWebSocketRequestDeadlineSec deadline;
    const auto parsed =
        std::from_chars(digits.data(), digits.data() + digits.size(), deadline.m_value);
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() ||
        deadline.m_value == 0)
        return std::nullopt;
    return deadline;
}

std::optional<ContextSharedWebSocketRemoteHosts>
ContextSharedWebSocketRemoteHosts::from_argument_value_string(std::string text) {
    ContextSharedWebSocketRemoteHosts hosts;
    for (const std::string_view part : split_commas(text)) {
        if (part.empty()) continue;
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view name = part.substr(0, equals);
        const std::string_view value = part.substr(equals + 1);
        if (name == "verez") {
            hosts.m_verez_host = value;
        } else if (name == "through") {
            const std::size_t colon = value.rfind(':');
            if (colon == std::string_view::npos || colon == 0) return std::nullopt;
            const std::string_view port = value.substr(colon + 1);
            const auto read =
                std::from_chars(port.data(), port.data() + port.size(), hosts.m_through_port);
            if (read.ec != std::errc() || read.ptr != port.data() + port.size())
                return std::nullopt;
            hosts.m_through_host = value.substr(0, colon);
        } else {
            return std::nullopt;
        }
    }
    return hosts;
}

std::string ContextSharedWebSocketRemoteHosts::to_console_argument_value() const {
    std::string text;
    if (!m_through_host.empty())
        text = "through=" + m_through_host + ":" + std::to_string(m_through_port);
    if (!m_verez_host.empty()) text += (text.empty() ? "verez=" : ",verez=") + m_verez_host;
    return text;
}

bool web_socket_origin_allowed(const std::optional<std::string>& origin,
                               const std::vector<std::string>& allowed) {
    if (!origin) return true;
    if (std::find(allowed.begin(), allowed.end(), *origin) != allowed.end()) return true;
    const std::string lower = vizuzaror_base::ascii_lower(*origin);
    if (lower == "null") return false;
    const std::size_t scheme_end = lower.find("://");
    const std::string_view scheme = std::string_view(lower).substr(0, scheme_end);
    if (scheme_end == std::string::npos) return false;
    if (scheme != "http" && scheme != "https") return true;
    std::string_view host = std::string_view(lower).substr(scheme_end + 3);
    host = host.substr(0, host.find('/'));
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return loopback_host(host);
}

}  // namespace vudo_web_socket
