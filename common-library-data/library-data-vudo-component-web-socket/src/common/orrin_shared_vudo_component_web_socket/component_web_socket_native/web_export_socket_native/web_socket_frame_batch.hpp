#pragma once
// The frames of a batch of binary messages, laid out for one gathered write: each message is one
// unfragmented binary frame, masked when the connection is a client's. Headers and small
// payloads are packed into one buffer; a large payload is written from where it lies.

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace vudo_web_socket {

class WebSocketFrameBatch {
  public:
    // Payloads up to this size are copied next to their header.
    static constexpr std::size_t kPackedPayloadMax = 4096;

    // `mask_bits` gives each frame's masking key; none for a server's frames.
    WebSocketFrameBatch(std::vector<std::vector<std::uint8_t>> messages, std::mt19937* mask_bits);
    WebSocketFrameBatch(const WebSocketFrameBatch&) = delete;
    WebSocketFrameBatch& operator=(const WebSocketFrameBatch&) = delete;

    const std::vector<boost::asio::const_buffer>& buffers() const { return buffers_; }

  private:
    std::vector<std::vector<std::uint8_t>> messages_;
    std::vector<std::uint8_t> packed_;
    std::vector<boost::asio::const_buffer> buffers_;
};

}  // namespace vudo_web_socket
