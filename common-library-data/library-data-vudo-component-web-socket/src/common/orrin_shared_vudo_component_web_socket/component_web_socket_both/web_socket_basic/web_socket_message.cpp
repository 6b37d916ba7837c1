#include "vudo_web_socket/component_web_socket_both/web_socket_basic/web_socket_message.hpp"

#include <nlohmann/json.hpp>

namespace vudo_web_socket {

std::string WebSocketMessage::describe(bool pretty) const {
    if (m_kind == Kind::Binary) return "Binary(" + std::to_string(m_bytes.size()) + " bytes)";
    constexpr std::size_t kShown = 256;
    const auto shown = static_cast<std::ptrdiff_t>(std::min(m_bytes.size(), kShown));
    std::string text(m_bytes.begin(), m_bytes.begin() + shown);
    const std::string quoted =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return std::string(pretty ? "Text(\n    " : "Text(") + quoted +
           (m_bytes.size() > kShown ? "..." : "") + (pretty ? ",\n)" : ")");
}

}  // namespace vudo_web_socket
