#pragma once
// The frames of a batch of binary messages, laid out for one gathered write: each message is one
// unfragmented binary frame, masked when the connection is a client's. Headers and small
// payloads are packed into one buffer; a large payload is written from where it lies (masked in
// place, and unmasked again if it does not go out whole).

#include <array>
#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "vudo_web_socket/component_web_socket_both/web_socket_basic/web_socket_message.hpp"

namespace vudo_web_socket {

class WebSocketFrameBatch {
  public:
    // Payloads up to this size are copied next to their header.
    static constexpr std::size_t kPackedPayloadMax = 4096;

    // `mask_bits` gives each frame's masking key; none for a server's frames.
    WebSocketFrameBatch(std::shared_ptr<OutgoingMessages> messages, std::mt19937* mask_bits);
    WebSocketFrameBatch(const WebSocketFrameBatch&) = delete;
    WebSocketFrameBatch& operator=(const WebSocketFrameBatch&) = delete;

    const std::vector<boost::asio::const_buffer>& buffers() const { return buffers_; }
    // The bytes of all the frames.
    std::size_t size() const { return frame_ends_.empty() ? 0 : frame_ends_.back(); }
    // Once the write has ended with `sent` bytes taken by the socket: sets how many messages went
    // out whole and gives the others their own bytes back.
    void settle(std::size_t sent);

  private:
    std::shared_ptr<OutgoingMessages> messages_;
    std::vector<std::uint8_t> packed_;
    std::vector<boost::asio::const_buffer> buffers_;
    // Where each message's frame ends in the write.
    std::vector<std::size_t> frame_ends_;
    std::vector<std::array<std::uint8_t, 4>> keys_;
};

}  // namespace vudo_web_socket
