#pragma once
// The messages between a room member's process and the loopback room service, on a UNIX stream
// socket. Each message is a 32-bit little-endian body length, then the body: one kind byte and its
// fields (32-bit little-endian integers, texts as a 16-bit length and the bytes). Reading checks
// the length against a bound and every field against the kind before a message is taken.

#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "loopback_rooms/room_frame.hpp"

namespace loopback_rooms {

enum class WireKind : std::uint8_t {
    Join = 1,        // member: room, user
    Joined = 2,      // service: the seat is taken
    Refused = 3,     // service: code, text; the connection ends
    Enter = 4,       // service: user
    Leave = 5,       // service: user, whether that user dropped (one byte, 0 or 1)
    Error = 6,       // service: code, text of a refused message
    Video = 7,       // member: whether its video runs (one byte, 0 or 1)
    UserVideo = 8,   // service: user, whether that user's video runs
    Frame = 9,       // member: one frame of its video
    UserFrame = 10,  // service: user, one frame of that user's video
    Quit = 11,       // member: it leaves the room; the end of a connection without it is a drop
};

// The codes of Refused and Error messages.
inline constexpr std::int32_t kCodeMessageRefused = 1;  // a message the service does not take
inline constexpr std::int32_t kCodeUserSeated = 2;      // the user is already in the room

// A frame on the wire: width, height, frame number, pixel order, then the pixels as a 32-bit
// length and the bytes. Sizes of 1 to kWireMaxSide pixels a side, a PixelOrder value, and exactly
// width * height * 4 bytes of pixels are taken.
inline constexpr std::uint32_t kWireMaxSide = 4096;

struct WireMessage {
    WireKind kind = WireKind::Error;
    std::string room{};
    std::string user{};
    std::int32_t code = 0;
    std::string text{};
    bool available = false;
    bool dropped = false;  // of a Leave
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t number = 0;
    std::int32_t order = 0;  // a PixelOrder value
    std::string pixels{};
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

// The address of the service's socket in `directory`; false with `why` when the path does not
// fit a socket address.
bool service_address(const std::string& directory, sockaddr_un& address, std::string& why);
// Whether the process at the other end of a connected socket runs as this process's user: the
// service and its members take no one else.
bool same_user(int fd);

std::string encode(const WireMessage& message);
// A frame message of `kind` (Frame or UserFrame) with a copy of the frame's pixels, and the
// frame that a message holds.
WireMessage frame_message(WireKind kind, const std::string& user, const RoomFrame& frame);
RoomFrame frame_view(const WireMessage& message);
// Blocks until one message, the end of the connection or a failure.
WireResult read_message(int fd, std::size_t limit);
// Writes all of `bytes`; false when the connection failed.
bool write_bytes(int fd, const std::string& bytes);

}  // namespace loopback_rooms
