#pragma once
// The HTTP/3 layer (nghttp3, default settings) over an established QuicConnection: it opens the
// control and QPACK streams, sends requests, and turns what arrives into events that poll hands
// out in order; a stream's body bytes wait in the layer until take_body takes them. The layer
// lives inside its QuicConnection's state: destroy it before the connection.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vudo_web_client/quic/h3_event.hpp"
#include "vudo_web_client/quic/quic_connection.hpp"
#include "vudo_web_client/quic/quic_error.hpp"

namespace vudo_web_client {

class H3Connection {
  public:
    static std::expected<std::unique_ptr<H3Connection>, QuicError> with_transport(
        QuicConnection& quic);
    ~H3Connection();
    H3Connection(const H3Connection&) = delete;
    H3Connection& operator=(const H3Connection&) = delete;

    // A request of header fields only (the stream ends with them); its stream id.
    std::expected<std::uint64_t, QuicError> send_request(QuicConnection& quic,
                                                         const H3HeaderList& headers);
    // The next event and its stream id (the GOAWAY id for a goaway), nothing when none is ready.
    std::optional<std::pair<std::uint64_t, H3Event>> poll(QuicConnection& quic);
    // The stream's waiting body bytes, at most `most` of them (the rest stays); empty when none
    // is waiting. The bytes are handed over, not copied, when all of them fit.
    std::vector<std::uint8_t> take_body(QuicConnection& quic, std::uint64_t stream_id,
                                        std::size_t most);
    // A buffer that take_body handed out, once its bytes are copied elsewhere: the next body
    // bytes land in it instead of in fresh memory (the larger of two is kept).
    void give_back_body(std::vector<std::uint8_t> buffer);

  private:
    explicit H3Connection(detail::QuicConnectionState* state) : state_(state) {}
    detail::QuicConnectionState* state_;
};

}  // namespace vudo_web_client
