/*
 * Turns messages into bytes and back, and moves them whole over a socket. encode() puts the body's
 * length in front; read_message() reads the length, checks it, reads that many bytes and hands
 * them to decode(), which fills a WireMessage through BodyReader and takes it only if the fields
 * use up the body exactly. Both directions must list a kind's fields in the same order, so a
 * change to one switch needs the same change in the other. Nothing is kept between calls.
 */
#include "loopback_rooms/room_wire.hpp"

#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace loopback_rooms {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
    // Lowest byte first: 258 becomes 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void put_text(std::string& out, const std::string& text) {
    // Texts over 65,535 bytes are cut to that size, so the 16-bit length still matches the bytes
    // that follow.
    const auto size = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xffff));
    out.push_back(static_cast<char>(size));
    out.push_back(static_cast<char>(size >> 8));
    out.append(text, 0, size);
}

// Reads the fields of one body in order; any read past the end marks the body bad.
class BodyReader {
  public:
    explicit BodyReader(const std::string& body) : body_(body) {}

    std::uint32_t u32() {
        if (!has(4)) return 0;
        std::uint32_t value = 0;
        for (int at = 0; at < 4; ++at)
            value |= std::uint32_t{static_cast<unsigned char>(body_[at_ + at])} << (8 * at);
        at_ += 4;
        return value;
    }
    std::uint8_t byte() {
        if (!has(1)) return 0;
        return static_cast<std::uint8_t>(body_[at_++]);
    }
    std::string bytes(std::size_t size) {
        // A size from the wire is checked against what is left before memory is taken for it.
        if (!has(size)) return {};
        std::string value = body_.substr(at_, size);
        at_ += size;
        return value;
    }
    std::string text() {
        if (!has(2)) return {};
        const std::size_t size = std::size_t{static_cast<unsigned char>(body_[at_])} |
                                 std::size_t{static_cast<unsigned char>(body_[at_ + 1])} << 8;
        at_ += 2;
        return bytes(size);
    }
    // Whether every field was there and nothing follows them.
    bool whole() const { return good_ && at_ == body_.size(); }

  private:
    // A failure sticks: after one short field the later reads give zero or empty values, and
    // whole() is false. at_ moves only after a check that passed, so it never goes beyond the end
    // and the subtraction cannot wrap around; this needs a body with at least the kind byte.
    bool has(std::size_t size) {
        if (body_.size() - at_ < size) good_ = false;
        return good_;
    }
    const std::string& body_;
    std::size_t at_ = 1;  // after the kind byte
    bool good_ = true;
};

// False on a failure or an end of the connection before `size` bytes; `none` tells whether
// nothing at all was read.
bool read_exact(int fd, char* into, std::size_t size, bool& none) {
    none = true;
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::recv(fd, into + done, size - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        none = false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// `why` must be empty on entry, as it also decides the result. A 640 x 480 frame needs exactly
// 1,228,800 bytes of pixels. The limit of read_message() applies before this: with
// kWireDefaultLimit, 1280 x 720 (3,686,400 bytes) passes and 1920 x 1080 (8,294,400 bytes) does
// not.
bool frame_fits(const WireMessage& frame, std::string& why) {
    if (frame.width == 0 || frame.height == 0 || frame.width > kWireMaxSide ||
        frame.height > kWireMaxSide)
        why = fmt::format("video frame of {} x {} pixels", frame.width, frame.height);
    else if (frame.order != static_cast<std::int32_t>(PixelOrder::Bgra32) &&
             frame.order != static_cast<std::int32_t>(PixelOrder::Rgba32))
        why = fmt::format("video frame in pixel order {}", frame.order);
    else if (frame.pixels.size() != std::size_t{frame.width} * frame.height * 4)
        why = fmt::format("video frame of {} x {} pixels with {} bytes", frame.width, frame.height,
                          frame.pixels.size());
    return why.empty();
}

// Needs a body that is not empty, which read_message() has checked.
std::optional<WireMessage> decode(const std::string& body, std::string& why) {
    WireMessage message;
    BodyReader reader(body);
    switch (static_cast<WireKind>(body[0])) {
        case WireKind::Join:
            message.room = reader.text();
            message.user = reader.text();
            break;
        case WireKind::Joined:
        case WireKind::Quit:
            break;
        case WireKind::Refused:
        case WireKind::Error:
            message.code = static_cast<std::int32_t>(reader.u32());
            message.text = reader.text();
            break;
        case WireKind::Enter:
            message.user = reader.text();
            break;
        case WireKind::Leave:
            message.user = reader.text();
            message.dropped = reader.byte() != 0;
            break;
        case WireKind::Video:
        case WireKind::UserVideo:
            if (body[0] == static_cast<char>(WireKind::UserVideo)) message.user = reader.text();
            message.available = reader.byte() != 0;
            break;
        case WireKind::Frame:
        case WireKind::UserFrame:
            if (body[0] == static_cast<char>(WireKind::UserFrame)) message.user = reader.text();
            message.width = reader.u32();
            message.height = reader.u32();
            message.number = reader.u32();
            message.order = static_cast<std::int32_t>(reader.u32());
            message.pixels = reader.bytes(reader.u32());
            break;
        default:
            why = fmt::format("unknown message kind {}", static_cast<int>(body[0]));
            return std::nullopt;
    }
    // Also catches bytes left over after the last field: a Quit body of 2 bytes is refused.
    if (!reader.whole()) {
        why = fmt::format("message of kind {} with fields that do not fit its {} bytes",
                          static_cast<int>(body[0]), body.size());
        return std::nullopt;
    }
    message.kind = static_cast<WireKind>(body[0]);
    if ((message.kind == WireKind::Frame || message.kind == WireKind::UserFrame) &&
        !frame_fits(message, why))
        return std::nullopt;
    return message;
}

}  // namespace

bool service_address(const std::string& directory, sockaddr_un& address, std::string& why) {
    const std::string path = directory + "/" + kServiceSocketName;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path's closing zero byte must fit too. On Linux, where sun_path has 108 bytes, the path
    // may have 107, which leaves 89 for the directory before the 18 of "/room-service.sock".
    if (path.size() >= sizeof address.sun_path) {
        why = fmt::format("room service path too long: {}", path);
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The kernel supplies the other process's user, so the answer does not depend on anything sent
// over the socket. If it cannot be read, the result is false.
bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

std::string encode(const WireMessage& message) {
    std::string body(1, static_cast<char>(message.kind));
    switch (message.kind) {
        case WireKind::Join:
            put_text(body, message.room);
            put_text(body, message.user);
            break;
        case WireKind::Joined:
        case WireKind::Quit:
            break;
        case WireKind::Refused:
        case WireKind::Error:
            put_u32(body, static_cast<std::uint32_t>(message.code));
            put_text(body, message.text);
            break;
        case WireKind::Enter:
            put_text(body, message.user);
            break;
        case WireKind::Leave:
            put_text(body, message.user);
            body.push_back(message.dropped ? 1 : 0);
            break;
        case WireKind::Video:
        case WireKind::UserVideo:
            if (message.kind == WireKind::UserVideo) put_text(body, message.user);
            body.push_back(message.available ? 1 : 0);
            break;
        case WireKind::Frame:
        case WireKind::UserFrame:
            if (message.kind == WireKind::UserFrame) put_text(body, message.user);
            put_u32(body, message.width);
            put_u32(body, message.height);
            put_u32(body, message.number);
            put_u32(body, static_cast<std::uint32_t>(message.order));
            put_u32(body, static_cast<std::uint32_t>(message.pixels.size()));
            body += message.pixels;
            break;
    }
    // The length counts the body only, so a Joined message is 1, 0, 0, 0 and then its kind byte 2.
    std::string bytes;
    put_u32(bytes, static_cast<std::uint32_t>(body.size()));
    return bytes + body;
}

WireMessage frame_message(WireKind kind, const std::string& user, const RoomFrame& frame) {
    WireMessage message{.kind = kind, .user = user};
    message.width = frame.width;
    message.height = frame.height;
    message.number = frame.number;
    message.order = static_cast<std::int32_t>(frame.order);
    message.pixels.assign(frame.pixels, frame.size);
    return message;
}

// Copies no pixels: the frame points into `message`, which must stay alive and unchanged while the
// frame is used.
RoomFrame frame_view(const WireMessage& message) {
    return {message.width,         message.height,
            message.number,        static_cast<PixelOrder>(message.order),
            message.pixels.data(), message.pixels.size()};
}

WireResult read_message(int fd, std::size_t limit) {
    WireResult result;
    char head[4];
    bool none = true;
    if (!read_exact(fd, head, sizeof head, none)) {
        // An end before the first length byte is Closed; after one to three of the bytes it is
        // Broken.
        result.status = none ? WireRead::Closed : WireRead::Broken;
        return result;
    }
    std::uint32_t size = 0;
    for (int at = 0; at < 4; ++at)
        size |= std::uint32_t{static_cast<unsigned char>(head[at])} << (8 * at);
    // Checked before the body is allocated. `in_step` stays false, as a body that is too long is
    // left unread in the stream.
    if (size == 0 || size > limit) {
        result.status = WireRead::Invalid;
        result.text = fmt::format("message of {} bytes (at most {} are taken)", size, limit);
        return result;
    }
    std::string body(size, '\0');
    if (!read_exact(fd, body.data(), size, none)) return result;
    // Set before decoding: a body that decode() refuses has been read whole, so the next message
    // can follow.
    result.in_step = true;
    auto message = decode(body, result.text);
    if (!message) {
        result.status = WireRead::Invalid;
        return result;
    }
    result.status = WireRead::Message;
    result.message = std::move(*message);
    return result;
}

// A send may take only part of the bytes, so the loop goes on from there. After false, part of a
// message may already be out, and the callers shut or close the socket. MSG_NOSIGNAL turns a
// closed peer into an error here instead of a SIGPIPE, which by default ends the process.
bool write_bytes(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace loopback_rooms
