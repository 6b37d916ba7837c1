#include "web_socket_frame_batch.hpp"

#include <array>

namespace vudo_web_socket {

namespace {

constexpr std::uint8_t kFinalBinary = 0x82;
constexpr std::uint8_t kMasked = 0x80;

void append_header(std::vector<std::uint8_t>& out, std::size_t size, bool masked) {
    out.push_back(kFinalBinary);
    const std::uint8_t mask_flag = masked ? kMasked : 0;
    if (size < 126) {
        out.push_back(mask_flag | static_cast<std::uint8_t>(size));
    } else if (size <= 0xFFFF) {
        out.push_back(mask_flag | 126);
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(size));
    } else {
        out.push_back(mask_flag | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> shift));
    }
}

// A part of the write: a range of the packed buffer, or a message's payload.
struct Piece {
    bool packed;
    std::size_t index_or_offset;
    std::size_t size;
};

}  // namespace

WebSocketFrameBatch::WebSocketFrameBatch(std::shared_ptr<OutgoingMessages> messages,
                                         std::mt19937* mask_bits)
    : messages_(std::move(messages)) {
    std::vector<Piece> pieces;
    std::size_t packed_start = 0;
    std::size_t frame_end = 0;
    auto close_packed = [&] {
        if (packed_.size() > packed_start)
            pieces.push_back({true, packed_start, packed_.size() - packed_start});
        packed_start = packed_.size();
    };
    std::vector<std::vector<std::uint8_t>>& payloads = messages_->m_messages;
    frame_ends_.reserve(payloads.size());
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        std::vector<std::uint8_t>& payload = payloads[i];
        const std::size_t header_start = packed_.size();
        append_header(packed_, payload.size(), mask_bits != nullptr);
        if (mask_bits) {
            const std::uint32_t bits = (*mask_bits)();
            const std::array<std::uint8_t, 4> key{
                static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
            packed_.insert(packed_.end(), key.begin(), key.end());
            for (std::size_t n = 0; n < payload.size(); ++n) payload[n] ^= key[n % 4];
            keys_.push_back(key);
        }
        frame_end += packed_.size() - header_start + payload.size();
        frame_ends_.push_back(frame_end);
        if (payload.size() <= kPackedPayloadMax) {
            packed_.insert(packed_.end(), payload.begin(), payload.end());
            continue;
        }
        close_packed();
        pieces.push_back({false, i, payload.size()});
    }
    close_packed();
    buffers_.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        buffers_.push_back(
            piece.packed ? boost::asio::buffer(packed_.data() + piece.index_or_offset, piece.size)
                         : boost::asio::buffer(payloads[piece.index_or_offset]));
    }
}

void WebSocketFrameBatch::settle(std::size_t sent) {
    std::size_t whole = 0;
    while (whole < frame_ends_.size() && frame_ends_[whole] <= sent) ++whole;
    messages_->m_whole = whole;
    std::vector<std::vector<std::uint8_t>>& payloads = messages_->m_messages;
    for (std::size_t i = whole; i < keys_.size(); ++i)
        for (std::size_t n = 0; n < payloads[i].size(); ++n) payloads[i][n] ^= keys_[i][n % 4];
}

}  // namespace vudo_web_socket
