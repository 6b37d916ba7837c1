#include "example_manager_udp_client_setting.hpp"

#include <charconv>

namespace service_keeper {

std::optional<ContextSharedExampleManagerUdpClient>
ContextSharedExampleManagerUdpClient::from_argument_value_string(std::string text) {
    ContextSharedExampleManagerUdpClient setting;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equal = part.find('=');
        if (equal == std::string_view::npos) return std::nullopt;
        const std::string_view name = part.substr(0, equal);
        const std::string_view value = part.substr(equal + 1);
        if (name == "a") {
            setting.m_file_a = value;
        } else if (name == "b") {
            setting.m_file_b = value;
        } else if (name == "c") {
            setting.m_file_c = value;
        } else if (name == "marker") {
            setting.m_marker = value;
        } else if (name == "cycles") {
            const auto parsed =
                std::from_chars(value.data(), value.data() + value.size(), setting.m_cycles);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() ||
                setting.m_cycles == 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return setting;
}

std::vector<std::string> ContextSharedExampleManagerUdpClient::help_information() {
    return {"a=<address>;b=<address>;c=<address>;marker=<text>;cycles=<n>"};
}

std::string ContextSharedExampleManagerUdpClient::to_console_argument_value() const {
    return "a=" + m_file_a + ";b=" + m_file_b + ";c=" + m_file_c + ";marker=" + m_marker +
           ";cycles=" + std::to_string(m_cycles);
}

}  // namespace service_keeper
