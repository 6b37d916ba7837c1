// The ngtcp2 client connection: its set-up with GnuTLS, the callbacks that feed stream data to
// the HTTP/3 layer, the datagram steps, the expiry and the closed state.

#include "vudo_web_client/quic/quic_connection.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <gnutls/crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "gnutls_http/trust_credentials.hpp"
#include "quic_connection_state.hpp"

namespace vudo_web_client {

namespace detail {

namespace {

// TLS 1.3 only, the ciphers and groups that QUIC uses, without the middlebox compatibility mode.
constexpr const char* kPriority =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:"
    "+AES-128-CCM:-GROUP-ALL:+GROUP-SECP256R1:+GROUP-X25519:+GROUP-SECP384R1:+GROUP-SECP521R1:"
    "%DISABLE_TLS13_COMPAT_MODE";
constexpr std::size_t kClosePacketBytes = 1452;

// The pointer is the state that connect passes to ngtcp2_conn_client_new as user data.
QuicConnectionState& state_of(void* user_data) {
    return *static_cast<QuicConnectionState*>(user_data);
}

void fill_random(std::uint8_t* dest, std::size_t length, const ngtcp2_rand_ctx*) {
    (void)gnutls_rnd(GNUTLS_RND_RANDOM, dest, length);
}

// Fills a new connection id of the length ngtcp2 asks for, and the stateless reset token that
// belongs to it. A failure of the random source fails the callback, so no predictable id or token
// is used.
int new_connection_id(ngtcp2_conn*, ngtcp2_cid* cid, std::uint8_t* token, std::size_t length,
                      void*) {
    if (gnutls_rnd(GNUTLS_RND_RANDOM, cid->data, length) != 0 ||
        gnutls_rnd(GNUTLS_RND_RANDOM, token, NGTCP2_STATELESS_RESET_TOKENLEN) != 0)
        return NGTCP2_ERR_CALLBACK_FAILURE;
    cid->datalen = length;
    return 0;
}

// The TLS helper library finds the connection through this function at the time of each call. The
// pointer cannot be stored up front, because the session is set up before the ngtcp2 connection
// exists.
ngtcp2_conn* conn_of_ref(ngtcp2_crypto_conn_ref* ref) {
    return static_cast<QuicConnectionState*>(ref->user_data)->conn;
}

// Passes stream bytes on to read_h3_stream, whose return value already has the form that ngtcp2
// expects from a callback.
int on_stream_data(ngtcp2_conn*, std::uint32_t flags, std::int64_t stream_id, std::uint64_t,
                   const std::uint8_t* data, std::size_t length, void* user_data, void*) {
    return state_of(user_data).read_h3_stream(stream_id, data, length,
                                              (flags & NGTCP2_STREAM_DATA_FLAG_FIN) != 0);
}

int on_acked(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t, std::uint64_t length,
             void* user_data, void*) {
    QuicConnectionState& state = state_of(user_data);
    if (!state.h3) return 0;
    // nghttp3 keeps sent stream data until it is acknowledged; this tells it how much more it may
    // release.
    return nghttp3_conn_add_ack_offset(state.h3, stream_id, length) == 0
               ? 0
               : NGTCP2_ERR_CALLBACK_FAILURE;
}

// Reports the end of a request stream that has not ended yet as a reset with the code.
void push_reset(QuicConnectionState& state, std::int64_t stream_id, std::uint64_t code) {
    // Only request streams have an entry, so the control and QPACK streams raise no event here.
    // Setting ended makes a reset followed by the close of the same stream give a single event.
    auto found = state.streams.find(stream_id);
    if (found == state.streams.end() || found->second.ended) return;
    found->second.ended = true;
    H3Event event;
    event.m_kind = H3Event::Kind::reset;
    event.m_code = code;
    state.events.emplace_back(static_cast<std::uint64_t>(stream_id), std::move(event));
}

// A stream that closes without a FIN or reset seen at the HTTP/3 level is reported as reset.
int on_stream_close(ngtcp2_conn*, std::uint32_t flags, std::int64_t stream_id, std::uint64_t code,
                    void* user_data, void*) {
    QuicConnectionState& state = state_of(user_data);
    // The code has a meaning only when the flag is set; otherwise the stream closed without an
    // application error.
    if (!(flags & NGTCP2_STREAM_CLOSE_FLAG_APP_ERROR_CODE_SET)) code = NGHTTP3_H3_NO_ERROR;
    if (state.h3) {
        const int rv = nghttp3_conn_close_stream(state.h3, stream_id, code);
        // nghttp3 may not know the stream, for example when nothing was exchanged on it, and that
        // is no failure. Other errors are kept in h3_error so that recv and close_with can name
        // them.
        if (rv != 0 && rv != NGHTTP3_ERR_STREAM_NOT_FOUND) {
            state.h3_error = rv;
            return NGTCP2_ERR_CALLBACK_FAILURE;
        }
    }
    // For a stream that finished normally, on_end_stream has set ended, so this call adds nothing.
    push_reset(state, stream_id, code);
    return 0;
}

// The peer broke off its sending side. The reader gets the reset event with the peer's code, and
// nghttp3 is told to expect no more bytes on the stream.
int on_stream_reset(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t, std::uint64_t code,
                    void* user_data, void*) {
    QuicConnectionState& state = state_of(user_data);
    push_reset(state, stream_id, code);
    if (state.h3 && nghttp3_conn_shutdown_stream_read(state.h3, stream_id) != 0)
        return NGTCP2_ERR_CALLBACK_FAILURE;
    return 0;
}

// ngtcp2 calls this when the local side stops reading a stream before all its data came, so
// nghttp3's read side is closed too. No event is queued.
int on_stop_sending(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t, void* user_data, void*) {
    QuicConnectionState& state = state_of(user_data);
    if (state.h3 && nghttp3_conn_shutdown_stream_read(state.h3, stream_id) != 0)
        return NGTCP2_ERR_CALLBACK_FAILURE;
    return 0;
}

// The counterpart of nghttp3_conn_block_stream in send: once the peer raises the stream's limit,
// nghttp3 may offer the stream's data again.
int on_extend_stream_data(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t, void* user_data,
                          void*) {
    QuicConnectionState& state = state_of(user_data);
    if (state.h3 && nghttp3_conn_unblock_stream(state.h3, stream_id) != 0)
        return NGTCP2_ERR_CALLBACK_FAILURE;
    return 0;
}

// Goes from the most telling cause to the least: a certificate status that is not zero, then the
// GnuTLS error recorded in the connection, and last the bare alert number.
std::string tls_failure(QuicConnectionState& state) {
    if (const unsigned status = gnutls_session_get_verify_cert_status(state.session))
        return gnutls_http::certificate_status_text(status);
    if (const int tls = ngtcp2_conn_get_tls_error(state.conn); tls != 0)
        return fmt::format("tls error: {}", gnutls_strerror(tls));
    return fmt::format("tls alert: {}", ngtcp2_conn_get_tls_alert(state.conn));
}

// Fills the TLS part of the state and leaves conn null. After a failure the state may be half set
// up; connect then drops it, and its destructor frees whatever was created.
std::expected<void, QuicError> set_up_session(QuicConnectionState& state,
                                              std::optional<std::string_view> server_name,
                                              const QuicConfig& config) {
    auto fail = [](int rv, std::string_view what) {
        return std::unexpected(QuicError{rv, fmt::format("{}: {}", what, gnutls_strerror(rv))});
    };
    auto credentials = gnutls_http::TrustCredentials::shared(config.m_extra_ca_file);
    if (!credentials)
        return std::unexpected(
            QuicError{credentials.error().code, std::move(credentials.error().text)});
    // GnuTLS keeps a pointer to the credentials and does not copy them, so the state has to hold
    // them for as long as the session exists.
    state.credentials = std::move(*credentials);
    // QUIC does not use the TLS EndOfEarlyData message, hence the second flag.
    if (int rv = gnutls_init(&state.session, GNUTLS_CLIENT | GNUTLS_NO_END_OF_EARLY_DATA))
        return fail(rv, "gnutls_init");
    if (int rv = gnutls_priority_set_direct(state.session, kPriority, nullptr))
        return fail(rv, "gnutls_priority_set_direct");
    if (ngtcp2_crypto_gnutls_configure_client_session(state.session) != 0)
        return std::unexpected(QuicError{-1, "ngtcp2_crypto_gnutls_configure_client_session"});
    // The helper library expects the session pointer to lead to a conn_ref. It lies inside the
    // state, which connect allocates on the heap, so its address stays the same when the owning
    // unique_ptr is moved.
    state.conn_ref.get_conn = &conn_of_ref;
    state.conn_ref.user_data = &state;
    gnutls_session_set_ptr(state.session, &state.conn_ref);
    if (int rv = gnutls_credentials_set(state.session, GNUTLS_CRD_CERTIFICATE,
                                        state.credentials->credentials))
        return fail(rv, "gnutls_credentials_set");
    std::vector<gnutls_datum_t> alpn;
    for (const std::string& proto : config.m_application_protos)
        alpn.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(proto.data())),
                        static_cast<unsigned>(proto.size())});
    // With the mandatory flag the handshake fails if the server shares none of the offered
    // protocols, instead of going on without one.
    if (int rv = gnutls_alpn_set_protocols(
            state.session, alpn.data(), static_cast<unsigned>(alpn.size()), GNUTLS_ALPN_MANDATORY))
        return fail(rv, "gnutls_alpn_set_protocols");
    std::string name;
    // The name is sent to the server only when the caller gave one; a connection by address alone
    // sends no server name.
    if (server_name) {
        name = std::string(*server_name);
        if (int rv =
                gnutls_server_name_set(state.session, GNUTLS_NAME_DNS, name.data(), name.size()))
            return fail(rv, "gnutls_server_name_set");
    }
    if (config.m_verify_peer) {
        // A name is checked against the certificate's DNS names, an IP literal (given in its
        // text form) against its IP addresses.
        state.verify_host = server_name ? name : state.peer.host_text();
        // GnuTLS stores this pointer and reads it during the handshake. The text therefore lives
        // in the state, since the local name is gone when this function returns.
        gnutls_session_set_verify_cert(state.session, state.verify_host.c_str(), 0);
    }
    return {};
}

}  // namespace

// Nanoseconds on the monotonic clock, because ngtcp2 needs timestamps that do not run backwards.
// timeout_instant reads ngtcp2's expiry on the same scale, so both must keep using one clock.
std::uint64_t timestamp_now() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Also runs for a connect that failed midway, so each handle may be null; h3 is null too once the
// H3Connection has deleted it. The QUIC connection refers to the TLS session, so the session goes
// last.
QuicConnectionState::~QuicConnectionState() {
    if (h3) nghttp3_conn_del(h3);
    if (conn) ngtcp2_conn_del(conn);
    if (session) gnutls_deinit(session);
}

// The one way for stream bytes into nghttp3, used by the ngtcp2 callback and by the replay in
// with_transport. Returns 0 or a callback failure, with the nghttp3 code left in h3_error.
int QuicConnectionState::read_h3_stream(std::int64_t stream_id, const std::uint8_t* data,
                                        std::size_t length, bool fin) {
    if (!h3) {
        // The bytes belong to ngtcp2 and last only for the callback, so they are copied. No credit
        // is given for them until they are replayed.
        early.push_back({stream_id, std::vector<std::uint8_t>(data, data + length), fin});
        return 0;
    }
    const nghttp3_ssize consumed = nghttp3_conn_read_stream(h3, stream_id, data, length, fin);
    if (consumed < 0) {
        h3_error = static_cast<int>(consumed);
        return NGTCP2_ERR_CALLBACK_FAILURE;
    }
    // consumed covers framing and headers but not body bytes. For a DATA frame with a header of 3
    // bytes and 997 bytes of body, 3 bytes are credited here to both windows; on_data credits the
    // 997 to the connection, and the stream gets them through credit_stream.
    ngtcp2_conn_extend_max_stream_offset(conn, stream_id, static_cast<std::uint64_t>(consumed));
    ngtcp2_conn_extend_max_offset(conn, static_cast<std::uint64_t>(consumed));
    return 0;
}

// Records the first reason for the close and prepares the packet that tells the peer; later calls
// change nothing. The packet is only stored here, and the next send hands it out.
void QuicConnectionState::close_with(int liberr, std::string reason) {
    if (closed) return;
    closed = true;
    close_reason = std::move(reason);
    // No packet is made when a close is already under way or the peer has closed, nor after a
    // time-out or a dropped connection, where the connection ends silently.
    if (ngtcp2_conn_is_in_closing_period(conn) || ngtcp2_conn_is_in_draining_period(conn) ||
        liberr == NGTCP2_ERR_IDLE_CLOSE || liberr == NGTCP2_ERR_HANDSHAKE_TIMEOUT ||
        liberr == NGTCP2_ERR_DROP_CONN)
        return;
    ngtcp2_connection_close_error error;
    ngtcp2_connection_close_error_default(&error);
    if (liberr == NGTCP2_ERR_CRYPTO) {
        // QUIC reports a TLS alert as 0x100 plus its number, so alert 42 goes out as 0x12a.
        ngtcp2_connection_close_error_set_transport_error_tls_alert(
            &error, ngtcp2_conn_get_tls_alert(conn), nullptr, 0);
    } else if (liberr == NGTCP2_ERR_CALLBACK_FAILURE && h3_error != 0) {
        // The error arose in HTTP/3, so the peer gets an HTTP/3 application code derived from it.
        // Without h3_error the same callback failure falls through to the general transport error
        // below.
        ngtcp2_connection_close_error_set_application_error(
            &error, nghttp3_err_infer_quic_app_error_code(h3_error), nullptr, 0);
    } else {
        ngtcp2_connection_close_error_set_transport_error_liberr(&error, liberr, nullptr, 0);
    }
    std::vector<std::uint8_t> packet(kClosePacketBytes);
    ngtcp2_pkt_info info{};
    const ngtcp2_ssize written = ngtcp2_conn_write_connection_close(
        conn, &path.path, &info, packet.data(), packet.size(), &error, timestamp_now());
    // Zero or a negative result leaves close_packet empty; the connection counts as closed all the
    // same, and send returns nothing for it.
    if (written > 0) {
        packet.resize(static_cast<std::size_t>(written));
        close_packet = std::move(packet);
    }
}

}  // namespace detail

using detail::QuicConnectionState;
using detail::timestamp_now;

std::string QuicPathInfo::debug_text(std::string_view name) const {
    return fmt::format("{} {{ from: {}, to: {} }}", name, m_from.debug_text(), m_to.debug_text());
}

QuicConnection::QuicConnection(std::unique_ptr<QuicConnectionState> state)
    : state_(std::move(state)) {}

// Defined here, where the included state header makes the type complete, as the unique_ptr needs
// in order to delete it.
QuicConnection::~QuicConnection() = default;

// Sets up the whole client connection without any network traffic; the handshake starts with the
// first datagram that send produces. On an error the local state is destroyed, which releases the
// handles made so far.
std::expected<std::unique_ptr<QuicConnection>, QuicError> QuicConnection::connect(
    std::optional<std::string_view> server_name, std::span<const std::uint8_t> scid_bytes,
    const QuicAddress& local, const QuicAddress& peer, const QuicConfig& config) {
    // QUIC connection ids have a limited length, and an empty one is refused as well, so the copy
    // into scid.data below stays within its array.
    if (scid_bytes.size() > NGTCP2_MAX_CIDLEN || scid_bytes.empty())
        return std::unexpected(
            QuicError{NGTCP2_ERR_INVALID_ARGUMENT,
                      fmt::format("connection id of {} bytes", scid_bytes.size())});
    auto state = std::make_unique<QuicConnectionState>();
    state->local = local;
    state->peer = peer;
    ngtcp2_path_storage_init(&state->path, state->local.addr(), state->local.m_length,
                             state->peer.addr(), state->peer.m_length, nullptr);
    // The session comes before the connection, which takes it as its native handle further down.
    if (auto tls = detail::set_up_session(*state, server_name, config); !tls)
        return std::unexpected(std::move(tls.error()));

    ngtcp2_callbacks callbacks{};
    callbacks.client_initial = ngtcp2_crypto_client_initial_cb;
    callbacks.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
    callbacks.encrypt = ngtcp2_crypto_encrypt_cb;
    callbacks.decrypt = ngtcp2_crypto_decrypt_cb;
    callbacks.hp_mask = ngtcp2_crypto_hp_mask_cb;
    callbacks.recv_retry = ngtcp2_crypto_recv_retry_cb;
    callbacks.update_key = ngtcp2_crypto_update_key_cb;
    callbacks.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
    callbacks.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
    callbacks.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
    callbacks.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
    callbacks.rand = detail::fill_random;
    callbacks.get_new_connection_id = detail::new_connection_id;
    callbacks.recv_stream_data = detail::on_stream_data;
    callbacks.acked_stream_data_offset = detail::on_acked;
    callbacks.stream_close = detail::on_stream_close;
    callbacks.stream_reset = detail::on_stream_reset;
    callbacks.stream_stop_sending = detail::on_stop_sending;
    callbacks.extend_max_stream_data = detail::on_extend_stream_data;

    ngtcp2_settings settings;
    ngtcp2_settings_default(&settings);
    // Later calls pass timestamp_now() as well; the start time has to come from the same clock for
    // the timers to be right.
    settings.initial_ts = timestamp_now();
    if (config.m_max_send_udp_payload_size)
        settings.max_tx_udp_payload_size =
            static_cast<std::size_t>(*config.m_max_send_udp_payload_size);

    ngtcp2_transport_params params;
    ngtcp2_transport_params_default(&params);
    // A value that the configuration leaves unset keeps ngtcp2's default.
    auto set = [](auto& field, const std::optional<std::uint64_t>& value) {
        if (value) field = *value;
    };
    set(params.initial_max_data, config.m_initial_max_data);
    set(params.initial_max_stream_data_bidi_local, config.m_initial_max_stream_data_bidi_local);
    set(params.initial_max_stream_data_bidi_remote, config.m_initial_max_stream_data_bidi_remote);
    set(params.initial_max_stream_data_uni, config.m_initial_max_stream_data_uni);
    set(params.initial_max_streams_bidi, config.m_initial_max_streams_bidi);
    set(params.initial_max_streams_uni, config.m_initial_max_streams_uni);
    set(params.max_udp_payload_size, config.m_max_recv_udp_payload_size);
    if (config.m_max_idle_timeout_ms)
        params.max_idle_timeout = *config.m_max_idle_timeout_ms * NGTCP2_MILLISECONDS;
    params.disable_active_migration = config.m_disable_active_migration ? 1 : 0;

    ngtcp2_cid scid;
    scid.datalen = scid_bytes.size();
    std::memcpy(scid.data, scid_bytes.data(), scid_bytes.size());
    ngtcp2_cid dcid;
    // The client picks the first destination id itself, until the server supplies its own. QUIC
    // asks for at least 8 unpredictable bytes there and allows at most 20.
    dcid.datalen = 18;
    if (gnutls_rnd(GNUTLS_RND_RANDOM, dcid.data, dcid.datalen) != 0)
        return std::unexpected(QuicError{-1, "random destination connection id"});

    if (const int rv =
            ngtcp2_conn_client_new(&state->conn, &dcid, &scid, &state->path.path, config.m_version,
                                   &callbacks, &settings, &params, nullptr, state.get());
        rv != 0)
        return std::unexpected(QuicError{rv, ngtcp2_strerror(rv)});
    // The crypto callbacks take the TLS session from the connection, so this has to happen before
    // the first packet is written or read.
    ngtcp2_conn_set_tls_native_handle(state->conn, state->session);
    return std::unique_ptr<QuicConnection>(new QuicConnection(std::move(state)));
}

// Writes at most one datagram into out and returns its length and path. An empty optional means
// that nothing can be sent now, so a caller repeats the call until it gets one, and calls again
// after recv, on_timeout or a new request.
std::expected<std::optional<std::pair<std::size_t, QuicPathInfo>>, QuicError> QuicConnection::send(
    std::span<std::uint8_t> out) {
    QuicConnectionState& state = *state_;
    const QuicPathInfo path{state.local, state.peer};
    // Tested before closed, because close_with sets both and the peer would otherwise not be told.
    // The packet is taken out of the state, so it is handed out once.
    if (state.close_packet) {
        std::vector<std::uint8_t> packet = std::move(*state.close_packet);
        state.close_packet.reset();
        const std::size_t length = std::min(packet.size(), out.size());
        std::memcpy(out.data(), packet.data(), length);
        return std::make_pair(length, path);
    }
    if (state.closed) return std::nullopt;
    const ngtcp2_tstamp now = timestamp_now();
    // Each round offers one chunk of stream data, and several rounds can fill the same packet. If
    // nghttp3 has 300 bytes for stream 0, ngtcp2 accepts them and answers WRITE_MORE; the next
    // round finds no more data, stream_id stays -1, and ngtcp2 completes the packet and returns
    // its length.
    for (;;) {
        std::int64_t stream_id = -1;
        int fin = 0;
        std::array<nghttp3_vec, 16> vec{};
        nghttp3_ssize count = 0;
        // Without HTTP/3 or connection credit stream_id stays -1, and ngtcp2 writes only what it
        // has itself, such as handshake data and acknowledgements.
        if (state.h3 && ngtcp2_conn_get_max_data_left(state.conn) > 0) {
            count = nghttp3_conn_writev_stream(state.h3, &stream_id, &fin, vec.data(), vec.size());
            if (count < 0) {
                state.h3_error = static_cast<int>(count);
                state.close_with(NGTCP2_ERR_CALLBACK_FAILURE,
                                 fmt::format("http/3 write error: {}",
                                             nghttp3_strerror(static_cast<int>(count))));
                return std::unexpected(
                    QuicError{static_cast<int>(count), nghttp3_strerror(static_cast<int>(count))});
            }
        }
        std::uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
        // A chunk can be empty and still carry the end of the stream, so fin is passed on whatever
        // count is.
        if (fin) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
        ngtcp2_ssize accepted = -1;
        ngtcp2_pkt_info info{};
        // The cast relies on nghttp3_vec and ngtcp2_vec having the same layout, a base pointer and
        // a length. While the packet is unfinished its bytes stay in out, so each round must pass
        // the same buffer.
        const ngtcp2_ssize written = ngtcp2_conn_writev_stream(
            state.conn, &state.path.path, &info, out.data(), out.size(), &accepted, flags,
            stream_id, reinterpret_cast<const ngtcp2_vec*>(vec.data()),
            static_cast<std::size_t>(count), now);
        if (written < 0) {
            switch (written) {
                case NGTCP2_ERR_STREAM_DATA_BLOCKED:
                    // The peer's limit for this stream is used up. Blocking it makes nghttp3 offer
                    // other streams; without that the loop would get the same chunk back again and
                    // again. on_extend_stream_data lifts the block.
                    nghttp3_conn_block_stream(state.h3, stream_id);
                    continue;
                case NGTCP2_ERR_STREAM_SHUT_WR:
                    // The sending side is already shut, so nghttp3 must stop offering data for
                    // this stream for the same reason.
                    nghttp3_conn_shutdown_stream_write(state.h3, stream_id);
                    continue;
                case NGTCP2_ERR_WRITE_MORE:
                    // The accepted bytes are in the packet, though it is not finished yet. nghttp3
                    // must move past them, or it would offer them a second time.
                    if (nghttp3_conn_add_write_offset(state.h3, stream_id,
                                                      static_cast<std::size_t>(accepted)) != 0)
                        return std::unexpected(QuicError{-1, "nghttp3_conn_add_write_offset"});
                    continue;
                default: {
                    const int error = static_cast<int>(written);
                    state.close_with(error, fmt::format("write error: {}", ngtcp2_strerror(error)));
                    return std::unexpected(QuicError{error, ngtcp2_strerror(error)});
                }
            }
        }
        // The packet is complete and may hold a last chunk, which nghttp3 has to count as well.
        // accepted stays -1 when no stream data went in.
        if (accepted >= 0 && stream_id >= 0 &&
            nghttp3_conn_add_write_offset(state.h3, stream_id,
                                          static_cast<std::size_t>(accepted)) != 0)
            return std::unexpected(QuicError{-1, "nghttp3_conn_add_write_offset"});
        // Nothing is due, or congestion control does not allow a packet now.
        if (written == 0) return std::nullopt;
        return std::make_pair(static_cast<std::size_t>(written), path);
    }
}

// Feeds one received datagram to ngtcp2, which runs the callbacks above before it returns, so new
// events are queued by then. Returns the full size when the datagram was handled or dropped.
std::expected<std::size_t, QuicError> QuicConnection::recv(std::span<const std::uint8_t> datagram,
                                                           const QuicPathInfo& info) {
    QuicConnectionState& state = *state_;
    // A datagram that arrives after the close is dropped and reported as read.
    if (state.closed) return datagram.size();
    // The datagram's destination is the local end and its source the remote one, the reverse of
    // the path that send returns.
    QuicAddress local = info.m_to;
    QuicAddress remote = info.m_from;
    ngtcp2_path path{{local.addr(), local.m_length}, {remote.addr(), remote.m_length}, nullptr};
    ngtcp2_pkt_info packet_info{};
    const int rv = ngtcp2_conn_read_pkt(state.conn, &path, &packet_info, datagram.data(),
                                        datagram.size(), timestamp_now());
    if (rv == 0) return datagram.size();
    // The peer has closed the connection. This is an orderly end and not a read error, so the call
    // succeeds and the caller learns of it from is_closed and close_reason.
    if (rv == NGTCP2_ERR_DRAINING) {
        ngtcp2_connection_close_error error;
        ngtcp2_conn_get_connection_close_error(state.conn, &error);
        state.close_with(
            rv,
            fmt::format("closed by the peer, code: {}, reason: \"{}\"", error.error_code,
                        std::string(reinterpret_cast<const char*>(error.reason), error.reasonlen)));
        return datagram.size();
    }
    if (rv == NGTCP2_ERR_CRYPTO) {
        // The text is built first, since it reads the verification status and the alert from the
        // live session and connection.
        state.close_with(rv, "handshake failed, " + detail::tls_failure(state));
    } else if (rv == NGTCP2_ERR_CALLBACK_FAILURE && state.h3_error != 0) {
        state.close_with(rv, fmt::format("http/3 error: {}", nghttp3_strerror(state.h3_error)));
    } else if (ngtcp2_err_is_fatal(rv)) {
        // Errors that are not fatal leave the connection open; the caller gets the error for this
        // datagram and may go on.
        state.close_with(rv, fmt::format("read error: {}", ngtcp2_strerror(rv)));
    }
    return std::unexpected(QuicError{rv, state.closed ? state.close_reason : ngtcp2_strerror(rv)});
}

bool QuicConnection::is_closed() const { return state_->closed; }

// Becomes true when the handshake completes and false again after a close; with_transport refuses
// a connection for which this is false.
bool QuicConnection::is_established() const {
    return !state_->closed && ngtcp2_conn_get_handshake_completed(state_->conn) != 0;
}

bool QuicConnection::is_in_early_data() const { return false; }

bool QuicConnection::is_server() const { return ngtcp2_conn_is_server(state_->conn) != 0; }

std::string QuicConnection::close_reason() const { return state_->close_reason; }

// Gives the time at which on_timeout should be called, or nothing when the connection is closed or
// ngtcp2 has no timer set. The time can already have passed, and it can change with each send or
// recv, so it is worth asking again after those.
std::optional<QuicConnection::Clock::time_point> QuicConnection::timeout_instant() const {
    if (state_->closed) return std::nullopt;
    const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(state_->conn);
    // The largest value is ngtcp2's sign for no expiry; it would also not fit the signed count
    // below.
    if (expiry == UINT64_MAX) return std::nullopt;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<std::int64_t>(expiry))));
}

// Lets ngtcp2 handle the timers that have run out. Retransmissions or probes that follow from this
// are written by the next send, not here. An idle or handshake time-out closes the connection
// without a packet to the peer.
void QuicConnection::on_timeout() {
    QuicConnectionState& state = *state_;
    if (state.closed) return;
    const int rv = ngtcp2_conn_handle_expiry(state.conn, timestamp_now());
    if (rv == 0) return;
    if (rv == NGTCP2_ERR_IDLE_CLOSE)
        state.close_with(rv, "idle time-out");
    else if (rv == NGTCP2_ERR_HANDSHAKE_TIMEOUT)
        state.close_with(rv, "handshake time-out");
    else
        state.close_with(rv, fmt::format("expiry error: {}", ngtcp2_strerror(rv)));
}

// Gives the peer room for as many bytes as the reader has taken with take_body. Only the stream's
// window grows, as on_data has credited the connection's on arrival; crediting it here again would
// count the bytes twice.
void QuicConnection::credit_stream(std::uint64_t stream_id, std::uint64_t bytes) {
    if (state_->closed || bytes == 0) return;
    ngtcp2_conn_extend_max_stream_offset(state_->conn, static_cast<std::int64_t>(stream_id), bytes);
}

void QuicConnection::shutdown_stream(std::uint64_t stream_id, std::uint64_t code) {
    QuicConnectionState& state = *state_;
    if (state.closed) return;
    const auto id = static_cast<std::int64_t>(stream_id);
    // Erasing the entry first makes the callbacks treat the stream as unknown: later body bytes
    // are credited and dropped, and its close queues no reset. Events queued earlier stay in the
    // queue and can still come out of poll.
    state.streams.erase(id);
    // nghttp3 stops reading the stream, then ngtcp2 shuts down both directions with the code. The
    // results are ignored, as the stream may already be gone.
    if (state.h3) (void)nghttp3_conn_shutdown_stream_read(state.h3, id);
    (void)ngtcp2_conn_shutdown_stream(state.conn, id, code);
}

}  // namespace vudo_web_client
