#pragma once
// One WebSocket message as the hub's loops see it: the payload of a binary or a text message.
// Ping, pong and close frames are answered by the WebSocket library below this level.

#include <cstddef>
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

// The binary messages of one write, shared by the writer and the write in progress, which may
// outlive the writer's wait: before it lets go of them the write sets how many went out whole,
// in order, and leaves the others' bytes as they were given. Whoever lets go last sees which did
// not go out.
struct OutgoingMessages {
    std::vector<std::vector<std::uint8_t>> m_messages;
    std::size_t m_whole = 0;

    OutgoingMessages() = default;
    OutgoingMessages(const OutgoingMessages&) = delete;
    OutgoingMessages& operator=(const OutgoingMessages&) = delete;
    virtual ~OutgoingMessages() = default;
};

}  // namespace vudo_web_socket
