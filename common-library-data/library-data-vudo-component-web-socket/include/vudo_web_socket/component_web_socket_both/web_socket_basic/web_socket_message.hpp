#pragma once
// One WebSocket message as the hub's loops see it: the payload of a binary or a text message.
// Ping, pong and close frames are answered by the WebSocket library below this level.

#include <cstdint>
#include <string>
#include <vector>

namespace vudo_web_socket {

struct WebSocketMessage {
    enum class Kind : std::uint8_t { Binary, Text };
    Kind m_kind = Kind::Binary;
    std::vector<std::uint8_t> m_bytes;

    // "Binary(<n> bytes)" or "Text(\"<payload>\")", the text cut after 256 characters.
    std::string describe(bool pretty) const;
};

}  // namespace vudo_web_socket
