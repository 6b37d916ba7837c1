#pragma once
// The messages between a cloud and the loopback room service, on a UNIX stream socket. Each
// message is a 32-bit little-endian body length, then the body: one kind byte and its fields
// (32-bit little-endian integers, texts as a 16-bit length and the bytes). Reading checks the
// length against a bound and every field against the kind before a message is taken.

#include <cstddef>
#include <cstdint>
#include <string>

namespace trtc::standin {

enum class WireKind : std::uint8_t {
    Join = 1,     // cloud: room, user
    Joined = 2,   // service: the seat is taken
    Refused = 3,  // service: code, text; the connection ends
    Enter = 4,    // service: user
    Leave = 5,    // service: user
    Error = 6,    // service: code, text of a refused message
};

struct WireMessage {
    WireKind kind = WireKind::Error;
    std::string room;
    std::string user;
    std::int32_t code = 0;
    std::string text;
};

enum class WireRead {
    Message,  // a whole valid message was read
    Closed,   // the other side ended the connection between messages
    Invalid,  // bytes that are not a message; `text` of the result says why
    Broken,   // the connection failed or ended inside a message
};

struct WireResult {
    WireRead status = WireRead::Broken;
    WireMessage message;
    std::string text;
    // Whether the stream can go on after an invalid message (its body was read whole).
    bool in_step = false;
};

inline constexpr std::size_t kWireDefaultLimit = 4 * 1024 * 1024;
// The service's socket in a room directory.
inline constexpr const char* kServiceSocketName = "room-service.sock";

std::string encode(const WireMessage& message);
// Blocks until one message, the end of the connection or a failure.
WireResult read_message(int fd, std::size_t limit);
// Writes all of `bytes`; false when the connection failed.
bool write_bytes(int fd, const std::string& bytes);

}  // namespace trtc::standin
