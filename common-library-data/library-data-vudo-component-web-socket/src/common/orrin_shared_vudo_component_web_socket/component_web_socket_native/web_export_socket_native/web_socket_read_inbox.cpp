#include "web_socket_read_inbox.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vudo_web_socket {

namespace {

// Reads at least this much free space from the socket at a time.
constexpr std::size_t kReadChunk = 64u << 10;
// An empty inbox keeps at most this much room.
constexpr std::size_t kKeptMax = 1u << 20;

struct FrameHeader {
    bool fin;
    std::uint8_t reserved;
    std::uint8_t opcode;
    bool masked;
    bool canonical_length;
    std::uint64_t payload;
    std::size_t header_bytes;
    std::uint8_t key[4];
};

// The frame header at `p`, or nothing while it is incomplete.
std::optional<FrameHeader> parse_header(const std::uint8_t* p, std::size_t n) {
    if (n < 2) return std::nullopt;
    FrameHeader h{};
    h.fin = (p[0] & 0x80) != 0;
    h.reserved = p[0] & 0x70;
    h.opcode = p[0] & 0x0f;
    h.masked = (p[1] & 0x80) != 0;
    const std::uint8_t short_length = p[1] & 0x7f;
    const std::size_t length_bytes = short_length == 126 ? 2 : short_length == 127 ? 8 : 0;
    h.header_bytes = 2 + length_bytes + (h.masked ? 4 : 0);
    if (n < h.header_bytes) return std::nullopt;
    h.payload = short_length;
    if (length_bytes != 0) {
        h.payload = 0;
        for (std::size_t i = 0; i < length_bytes; ++i) h.payload = (h.payload << 8) | p[2 + i];
    }
    h.canonical_length = length_bytes == 0 || (length_bytes == 2 && h.payload >= 126) ||
                         (length_bytes == 8 && h.payload >= 65536);
    if (h.masked) std::memcpy(h.key, p + 2 + length_bytes, 4);
    return h;
}

constexpr std::uint8_t kBinary = 0x2;

}  // namespace

WebSocketReadInbox::Front WebSocketReadInbox::front() const {
    const auto header = parse_header(data(), end_ - begin_);
    if (!header) return Front::Partial;
    const bool message = header->fin && header->reserved == 0 && header->opcode == kBinary &&
                         header->masked && header->canonical_length &&
                         header->payload <= message_max_;
    if (!message) return Front::Other;
    return end_ - begin_ - header->header_bytes >= header->payload ? Front::Message
                                                                   : Front::Partial;
}

std::vector<std::uint8_t> WebSocketReadInbox::take_message() {
    const auto header = parse_header(data(), end_ - begin_);
    const std::uint8_t* payload = data() + header->header_bytes;
    const std::size_t size = static_cast<std::size_t>(header->payload);
    std::vector<std::uint8_t> message(size);
    for (std::size_t i = 0; i < size; ++i) message[i] = payload[i] ^ header->key[i & 3];
    begin_ += header->header_bytes + size;
    if (begin_ == end_) begin_ = end_ = 0;
    return message;
}

boost::asio::mutable_buffer WebSocketReadInbox::space() {
    if (begin_ == end_) {
        begin_ = end_ = 0;
        // Room grown for a large message goes once it has been taken.
        if (bytes_.size() > kKeptMax) std::vector<std::uint8_t>().swap(bytes_);
    }
    // Room for the whole message in the front, but at most twice what has come of it: a header
    // alone must not set aside the size it announces. The room doubles as the bytes come.
    std::size_t wanted = kReadChunk;
    if (const auto header = parse_header(data(), end_ - begin_);
        header && header->payload <= message_max_) {
        const std::size_t whole = header->header_bytes + static_cast<std::size_t>(header->payload);
        wanted = std::max(wanted, std::min(whole, 2 * (end_ - begin_)));
    }
    if (bytes_.size() - begin_ < wanted && begin_ != 0) {
        std::memmove(bytes_.data(), data(), end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (bytes_.size() - end_ < kReadChunk / 4 || bytes_.size() < wanted)
        bytes_.resize(std::max(end_ + kReadChunk, wanted));
    return boost::asio::buffer(bytes_.data() + end_, bytes_.size() - end_);
}

std::size_t WebSocketReadInbox::beast_ready() {
    const std::size_t held = end_ - begin_;
    if (held == 0) return 0;
    if (beast_frame_left_ == 0) {
        const auto header = parse_header(data(), held);
        if (!header) return 0;
        beast_frame_left_ = header->payload > UINT64_MAX - header->header_bytes
                                ? UINT64_MAX
                                : header->header_bytes + header->payload;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(beast_frame_left_, held));
}

void WebSocketReadInbox::beast_took(std::size_t n) {
    beast_frame_left_ -= n;
    begin_ += n;
    if (begin_ == end_) begin_ = end_ = 0;
}

}  // namespace vudo_web_socket
