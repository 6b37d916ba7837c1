#pragma once
// A client QUIC connection over ngtcp2 with GnuTLS, driven from outside: the owner hands every
// received datagram to recv, sends what send writes, and calls on_timeout once timeout_instant
// has passed. TLS checks the server's certificate against the system's roots and the
// configuration's extra CA file, and its name (or, without a server name, the peer's IP address)
// against the certificate; a server name is sent (SNI) only when given. ALPN is the
// configuration's list.
//
// The four states: closed (the peer closed, a fatal error, an idle or handshake time-out; a
// CONNECTION_CLOSE of ours is still handed out by send once), established (handshake complete),
// early data (never: sessions are not resumed) and the server role (never: client only).
//
// Stream flow control: body bytes of a request stream are credited to the peer only through
// credit_stream, as their reader takes them, so a stream holds at most its window in memory;
// the connection's window is credited as bytes arrive.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vudo_web_client/quic/quic_address.hpp"
#include "vudo_web_client/quic/quic_config.hpp"
#include "vudo_web_client/quic/quic_error.hpp"

namespace vudo_web_client {

namespace detail {
struct QuicConnectionState;
}  // namespace detail

// Where a datagram goes (send) or came from (recv), with the local address.
struct QuicPathInfo {
    QuicAddress m_from;
    QuicAddress m_to;

    // "SendInfo { from: 0.0.0.0:40000, to: 127.0.0.1:443 }" with the given name.
    std::string debug_text(std::string_view name) const;
};

class QuicConnection {
  public:
    using Clock = std::chrono::steady_clock;

    // A client connection from `local` to `peer` with the source connection ID `scid`.
    static std::expected<std::unique_ptr<QuicConnection>, QuicError> connect(
        std::optional<std::string_view> server_name, std::span<const std::uint8_t> scid,
        const QuicAddress& local, const QuicAddress& peer, const QuicConfig& config);
    ~QuicConnection();
    QuicConnection(const QuicConnection&) = delete;
    QuicConnection& operator=(const QuicConnection&) = delete;

    // The next datagram into `out`: its length and path, nothing when there is nothing to send.
    std::expected<std::optional<std::pair<std::size_t, QuicPathInfo>>, QuicError> send(
        std::span<std::uint8_t> out);
    // Hands one received datagram to the connection; its length when it was processed.
    std::expected<std::size_t, QuicError> recv(std::span<const std::uint8_t> datagram,
                                               const QuicPathInfo& info);

    bool is_closed() const;
    bool is_established() const;
    bool is_in_early_data() const;
    bool is_server() const;
    // Why the connection closed (empty while open).
    std::string close_reason() const;

    // When on_timeout is due (loss recovery, acknowledgements, idle and handshake time-outs);
    // nothing once closed.
    std::optional<Clock::time_point> timeout_instant() const;
    void on_timeout();

    // Credits `bytes` more of a request stream's body to the peer.
    void credit_stream(std::uint64_t stream_id, std::uint64_t bytes);
    // Ends both directions of a stream nobody reads any more (STOP_SENDING and RESET_STREAM
    // with the code); its later data is dropped.
    void shutdown_stream(std::uint64_t stream_id, std::uint64_t code);

    detail::QuicConnectionState& state() { return *state_; }

  private:
    explicit QuicConnection(std::unique_ptr<detail::QuicConnectionState> state);
    std::unique_ptr<detail::QuicConnectionState> state_;
};

}  // namespace vudo_web_client
