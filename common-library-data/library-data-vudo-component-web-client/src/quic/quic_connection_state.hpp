#pragma once
// What a QuicConnection and its HTTP/3 layer share: the ngtcp2 connection, its GnuTLS session,
// the nghttp3 connection once HTTP/3 is on, the events and body bytes that the library's
// callbacks produce, and the closed state with its reason.

#include <gnutls/gnutls.h>
#include <nghttp3/nghttp3.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vudo_web_client/quic/h3_event.hpp"
#include "vudo_web_client/quic/quic_address.hpp"

namespace gnutls_http {
struct TrustCredentials;
}  // namespace gnutls_http

namespace vudo_web_client::detail {

// A request stream's received state.
struct H3StreamState {
    H3HeaderList headers;
    std::vector<std::uint8_t> body;
    std::size_t body_read = 0;
    bool data_announced = false;
    bool ended = false;
};

// Stream data that arrived before the HTTP/3 layer existed (the server's control and QPACK
// streams can come with the end of the handshake).
struct EarlyStreamData {
    std::int64_t stream_id = 0;
    std::vector<std::uint8_t> data;
    bool fin = false;
};

struct QuicConnectionState {
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t session = nullptr;
    std::shared_ptr<gnutls_http::TrustCredentials> credentials;
    ngtcp2_crypto_conn_ref conn_ref{};
    QuicAddress local;
    QuicAddress peer;
    ngtcp2_path_storage path{};
    // The name or address text that the server's certificate must name.
    std::string verify_host;

    nghttp3_conn* h3 = nullptr;
    std::deque<std::pair<std::uint64_t, H3Event>> events;
    std::map<std::int64_t, H3StreamState> streams;
    // A body buffer that a reader gave back (H3Connection::give_back_body), for the next stream
    // body that starts empty.
    std::vector<std::uint8_t> spare_body;
    std::vector<EarlyStreamData> early;
    int h3_error = 0;

    bool closed = false;
    std::string close_reason;
    // Our CONNECTION_CLOSE, handed out by the next send.
    std::optional<std::vector<std::uint8_t>> close_packet;

    ~QuicConnectionState();

    // Feeds stream data to the HTTP/3 layer and credits its framing bytes.
    int read_h3_stream(std::int64_t stream_id, const std::uint8_t* data, std::size_t length,
                       bool fin);
    // Enters the closed state with the reason, writing a CONNECTION_CLOSE for the library error
    // when the connection can still send one.
    void close_with(int liberr, std::string reason);
};

std::uint64_t timestamp_now();

}  // namespace vudo_web_client::detail
