// The nghttp3 client layer: its callbacks turn header blocks, body bytes, stream ends and GOAWAY
// into events of the shared state; body bytes wait per stream until take_body takes them.

#include "vudo_web_client/quic/h3_connection.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "quic_connection_state.hpp"

namespace vudo_web_client {

using detail::H3StreamState;
using detail::QuicConnectionState;

namespace {

// 262144 bytes: room for 218 datagrams of 1200 bytes each before the vector has to grow and copy.
constexpr std::size_t kBodyReserveBytes = 256 * 1024;

// The pointer is the one with_transport hands to nghttp3_conn_client_new, so the state has to stay
// at one address while the nghttp3 connection exists.
QuicConnectionState& h3_state_of(void* user_data) {
    return *static_cast<QuicConnectionState*>(user_data);
}

// Returns null for a stream that send_request did not enter, or whose entry poll, take_body or
// shutdown_stream has erased. Callbacks can still arrive for such a stream, so they test the
// result.
H3StreamState* stream_of(QuicConnectionState& state, std::int64_t stream_id) {
    auto found = state.streams.find(stream_id);
    return found == state.streams.end() ? nullptr : &found->second;
}

void push_event(QuicConnectionState& state, std::int64_t stream_id, H3Event event) {
    state.events.emplace_back(static_cast<std::uint64_t>(stream_id), std::move(event));
}

// nghttp3 does not count body bytes in the consumed total that read_h3_stream credits, so this
// callback has to credit them itself. Without that the connection's window would shrink with each
// body until the peer could send nothing more.
int on_data(nghttp3_conn*, std::int64_t stream_id, const std::uint8_t* data, std::size_t length,
            void* user_data, void*) {
    QuicConnectionState& state = h3_state_of(user_data);
    // The connection's window is credited at once; the stream's only as its reader takes bytes.
    ngtcp2_conn_extend_max_offset(state.conn, length);
    H3StreamState* stream = stream_of(state, stream_id);
    if (!stream) {
        // Nobody will read these bytes, so the stream's credit is given here as well and the bytes
        // are dropped.
        ngtcp2_conn_extend_max_stream_offset(state.conn, stream_id, length);
        return 0;
    }
    // A body taken by its reader leaves an empty buffer: the next one is the buffer a reader
    // gave back, or one with room for many datagrams, instead of one grown from nothing.
    if (stream->body.capacity() == 0) {
        stream->body.swap(state.spare_body);
        if (stream->body.capacity() == 0) stream->body.reserve(kBodyReserveBytes);
    }
    stream->body.insert(stream->body.end(), data, data + length);
    // One data event stands for everything waiting. Three pieces of 1200 bytes that arrive before
    // a read give one event and a body of 3600 bytes; the flag is lowered by take_body once the
    // buffer is drained.
    if (!stream->data_announced) {
        stream->data_announced = true;
        push_event(state, stream_id, H3Event{H3Event::Kind::data, {}, false, 0});
    }
    return 0;
}

// Covers bytes that nghttp3 had to hold back, for example while a header block waited for QPACK
// table updates, and has now processed. They were missing from the earlier consumed count, so both
// windows are credited at this point.
int on_deferred_consume(nghttp3_conn*, std::int64_t stream_id, std::size_t consumed,
                        void* user_data, void*) {
    QuicConnectionState& state = h3_state_of(user_data);
    ngtcp2_conn_extend_max_stream_offset(state.conn, stream_id, consumed);
    ngtcp2_conn_extend_max_offset(state.conn, consumed);
    return 0;
}

// Also registered for trailers. Each block starts from an empty list, so trailers do not mix with
// the response headers.
int on_begin_headers(nghttp3_conn*, std::int64_t stream_id, void* user_data, void*) {
    if (H3StreamState* stream = stream_of(h3_state_of(user_data), stream_id))
        stream->headers.clear();
    return 0;
}

int on_header(nghttp3_conn*, std::int64_t stream_id, std::int32_t, nghttp3_rcbuf* name,
              nghttp3_rcbuf* value, std::uint8_t, void* user_data, void*) {
    H3StreamState* stream = stream_of(h3_state_of(user_data), stream_id);
    if (!stream) return 0;
    const nghttp3_vec n = nghttp3_rcbuf_get_buf(name);
    const nghttp3_vec v = nghttp3_rcbuf_get_buf(value);
    // The bytes are copied because the buffers belong to nghttp3 and this code takes no reference
    // to them.
    stream->headers.push_back(H3Header{std::vector<std::uint8_t>(n.base, n.base + n.len),
                                       std::vector<std::uint8_t>(v.base, v.base + v.len)});
    return 0;
}

int on_end_headers(nghttp3_conn*, std::int64_t stream_id, int fin, void* user_data, void*) {
    QuicConnectionState& state = h3_state_of(user_data);
    H3StreamState* stream = stream_of(state, stream_id);
    if (!stream) return 0;
    push_event(state, stream_id,
               H3Event{H3Event::Kind::headers, std::move(stream->headers), fin == 0, 0});
    // A moved-from vector has an unspecified content; clearing it gives a known empty list.
    stream->headers.clear();
    return 0;
}

int on_end_stream(nghttp3_conn*, std::int64_t stream_id, void* user_data, void*) {
    QuicConnectionState& state = h3_state_of(user_data);
    H3StreamState* stream = stream_of(state, stream_id);
    // The ended flag is shared with push_reset in the QUIC layer: whichever sees the end first
    // reports it, so a stream yields one finished or reset event and not both.
    if (!stream || stream->ended) return 0;
    stream->ended = true;
    push_event(state, stream_id, H3Event{H3Event::Kind::finished, {}, false, 0});
    return 0;
}

// nghttp3 wants the peer to stop sending on this stream, which ngtcp2 does by shutting down the
// read side. A stream ngtcp2 has already dropped needs no action and is not an error; other
// failures abort the nghttp3 call.
int on_stop_sending(nghttp3_conn*, std::int64_t stream_id, std::uint64_t code, void* user_data,
                    void*) {
    QuicConnectionState& state = h3_state_of(user_data);
    const int rv = ngtcp2_conn_shutdown_stream_read(state.conn, stream_id, code);
    return rv == 0 || rv == NGTCP2_ERR_STREAM_NOT_FOUND ? 0 : NGHTTP3_ERR_CALLBACK_FAILURE;
}

int on_reset_stream(nghttp3_conn*, std::int64_t stream_id, std::uint64_t code, void* user_data,
                    void*) {
    QuicConnectionState& state = h3_state_of(user_data);
    const int rv = ngtcp2_conn_shutdown_stream_write(state.conn, stream_id, code);
    return rv == 0 || rv == NGTCP2_ERR_STREAM_NOT_FOUND ? 0 : NGHTTP3_ERR_CALLBACK_FAILURE;
}

// The id of the GOAWAY is put both in the event's stream id and in its code; it does not mean that
// a stream of that id has an entry here.
int on_shutdown(nghttp3_conn*, std::int64_t id, void* user_data) {
    push_event(h3_state_of(user_data), id,
               H3Event{H3Event::Kind::goaway, {}, false, static_cast<std::uint64_t>(id)});
    return 0;
}

// Requests are submitted without a data reader, so no body memory waits for an acknowledgement to
// be released.
int on_acked(nghttp3_conn*, std::int64_t, std::uint64_t, void*, void*) { return 0; }

// Nothing to do: the QUIC layer's own stream close callback queues the reset event for a stream
// that has not ended.
int on_stream_close(nghttp3_conn*, std::int64_t, std::uint64_t, void*, void*) { return 0; }

QuicError h3_error(int rv, std::string_view what) {
    return QuicError{rv, fmt::format("{}: {}", what, nghttp3_strerror(rv))};
}

}  // namespace

// Adds HTTP/3 to an established connection and hands it the stream data that came in before. The
// result keeps a plain pointer to the state owned by the QuicConnection, so it must be destroyed
// before that connection.
std::expected<std::unique_ptr<H3Connection>, QuicError> H3Connection::with_transport(
    QuicConnection& quic) {
    QuicConnectionState& state = quic.state();
    if (state.h3) return std::unexpected(QuicError{-1, "HTTP/3 is already on"});
    if (!quic.is_established())
        return std::unexpected(QuicError{-1, "the QUIC handshake is not complete"});
    nghttp3_callbacks callbacks{};
    callbacks.acked_stream_data = on_acked;
    callbacks.stream_close = on_stream_close;
    callbacks.recv_data = on_data;
    callbacks.deferred_consume = on_deferred_consume;
    callbacks.begin_headers = on_begin_headers;
    callbacks.recv_header = on_header;
    callbacks.end_headers = on_end_headers;
    callbacks.begin_trailers = on_begin_headers;
    callbacks.recv_trailer = on_header;
    callbacks.end_trailers = on_end_headers;
    callbacks.stop_sending = on_stop_sending;
    callbacks.end_stream = on_end_stream;
    callbacks.reset_stream = on_reset_stream;
    callbacks.shutdown = on_shutdown;
    nghttp3_settings settings;
    nghttp3_settings_default(&settings);
    nghttp3_conn* h3 = nullptr;
    if (int rv = nghttp3_conn_client_new(&h3, &callbacks, &settings, nullptr, &state))
        return std::unexpected(h3_error(rv, "nghttp3_conn_client_new"));
    std::int64_t control = -1;
    std::int64_t encoder = -1;
    std::int64_t decoder = -1;
    // HTTP/3 needs one control stream and two QPACK streams from the client. On a connection
    // without earlier unidirectional streams they get the ids 2, 6 and 10. Opening fails when the
    // peer allows fewer than three, and then the chain of rv checks skips the rest.
    int rv = ngtcp2_conn_open_uni_stream(state.conn, &control, nullptr);
    if (rv == 0) rv = ngtcp2_conn_open_uni_stream(state.conn, &encoder, nullptr);
    if (rv == 0) rv = ngtcp2_conn_open_uni_stream(state.conn, &decoder, nullptr);
    if (rv != 0) {
        nghttp3_conn_del(h3);
        return std::unexpected(
            QuicError{rv, fmt::format("open uni stream: {}", ngtcp2_strerror(rv))});
    }
    if ((rv = nghttp3_conn_bind_control_stream(h3, control)) != 0 ||
        (rv = nghttp3_conn_bind_qpack_streams(h3, encoder, decoder)) != 0) {
        nghttp3_conn_del(h3);
        return std::unexpected(h3_error(rv, "bind streams"));
    }
    // This must be set before the replay below: while h3 is null, read_h3_stream only puts the
    // bytes back into the early list.
    state.h3 = h3;
    std::vector<detail::EarlyStreamData> early = std::move(state.early);
    state.early.clear();
    // The pieces are replayed in order of arrival, which keeps each stream's bytes in sequence.
    for (const detail::EarlyStreamData& piece : early) {
        if (state.read_h3_stream(piece.stream_id, piece.data.data(), piece.data.size(),
                                 piece.fin) != 0) {
            const int error = state.h3_error;
            // read_h3_stream has stored h3_error, which makes close_with send an HTTP/3
            // application error instead of a transport error. state.h3 stays set here, and the
            // state's destructor deletes it.
            state.close_with(NGTCP2_ERR_CALLBACK_FAILURE,
                             fmt::format("http/3 error: {}", nghttp3_strerror(error)));
            return std::unexpected(h3_error(error, "early stream data"));
        }
    }
    return std::unique_ptr<H3Connection>(new H3Connection(&state));
}

H3Connection::~H3Connection() {
    if (state_->h3) nghttp3_conn_del(state_->h3);
    // The state's destructor deletes a non-null h3 too, so the pointer is cleared to prevent a
    // second deletion.
    state_->h3 = nullptr;
}

// Opens a bidirectional stream and queues the header block in nghttp3; nothing reaches the network
// until QuicConnection::send writes it. Fails when the connection is closed or the peer's stream
// limit is used up.
std::expected<std::uint64_t, QuicError> H3Connection::send_request(QuicConnection&,
                                                                   const H3HeaderList& headers) {
    QuicConnectionState& state = *state_;
    if (state.closed) return std::unexpected(QuicError{NGTCP2_ERR_CLOSING, state.close_reason});
    std::int64_t stream_id = -1;
    if (int rv = ngtcp2_conn_open_bidi_stream(state.conn, &stream_id, nullptr))
        return std::unexpected(QuicError{rv, ngtcp2_strerror(rv)});
    std::vector<nghttp3_nv> fields;
    fields.reserve(headers.size());
    for (const H3Header& header : headers)
        fields.push_back({const_cast<std::uint8_t*>(header.m_name.data()),
                          const_cast<std::uint8_t*>(header.m_value.data()), header.m_name.size(),
                          header.m_value.size(), NGHTTP3_NV_FLAG_NONE});
    // The null data reader means that the request has no body and its stream ends after the
    // headers.
    if (int rv = nghttp3_conn_submit_request(state.h3, stream_id, fields.data(), fields.size(),
                                             nullptr, nullptr)) {
        (void)ngtcp2_conn_shutdown_stream(state.conn, stream_id, NGHTTP3_H3_REQUEST_CANCELLED);
        return std::unexpected(h3_error(rv, "nghttp3_conn_submit_request"));
    }
    // From here on the callbacks find the stream; without this entry its headers, body and end
    // would be ignored.
    state.streams.emplace(stream_id, H3StreamState{});
    return static_cast<std::uint64_t>(stream_id);
}

// Hands out events in the order they were queued and drops the stream's entry once nothing more
// can be read from it. A reset discards unread body bytes. After finished, a body still waiting
// keeps the entry alive, and take_body erases it after the last byte.
std::optional<std::pair<std::uint64_t, H3Event>> H3Connection::poll(QuicConnection&) {
    QuicConnectionState& state = *state_;
    if (state.events.empty()) return std::nullopt;
    auto next = std::move(state.events.front());
    state.events.pop_front();
    const H3Event::Kind kind = next.second.m_kind;
    if (kind == H3Event::Kind::reset || kind == H3Event::Kind::finished) {
        auto found = state.streams.find(static_cast<std::int64_t>(next.first));
        if (found != state.streams.end() &&
            (kind == H3Event::Kind::reset || found->second.body.empty()))
            state.streams.erase(found);
    }
    return next;
}

// Returns up to most waiting bytes, or an empty vector for an unknown stream. It credits no flow
// control window; credit_stream does that for the stream.
std::vector<std::uint8_t> H3Connection::take_body(QuicConnection&, std::uint64_t stream_id,
                                                  std::size_t most) {
    QuicConnectionState& state = *state_;
    auto found = state.streams.find(static_cast<std::int64_t>(stream_id));
    if (found == state.streams.end()) return {};
    H3StreamState& stream = found->second;
    std::vector<std::uint8_t> taken;
    const std::size_t waiting = stream.body.size() - stream.body_read;
    // An untouched body that fits is handed over whole by a swap, without copying, which leaves
    // the stream a buffer of zero capacity for on_data to replace.
    if (stream.body_read == 0 && waiting <= most) {
        taken.swap(stream.body);
    } else {
        const std::size_t length = std::min(waiting, most);
        // Partial reads move an offset instead of erasing the front. With 100000 bytes waiting and
        // most at 40000, three calls return 40000, 40000 and 20000 bytes, and the last one brings
        // body_read to the size. Since it is an index, it stays valid when on_data appends and the
        // vector reallocates.
        const auto from = stream.body.begin() + static_cast<std::ptrdiff_t>(stream.body_read);
        taken.assign(from, from + static_cast<std::ptrdiff_t>(length));
        stream.body_read += length;
    }
    if (stream.body_read == stream.body.size()) {
        stream.body.clear();
        stream.body_read = 0;
        // The next bytes must raise a new data event, otherwise a reader that waits for one would
        // not learn of them.
        stream.data_announced = false;
        if (stream.ended) state.streams.erase(found);
    }
    return taken;
}

// Keeps one spare buffer, the one with the larger capacity; clear() drops the bytes but not the
// memory, which on_data then swaps into a stream.
void H3Connection::give_back_body(std::vector<std::uint8_t> buffer) {
    QuicConnectionState& state = *state_;
    if (buffer.capacity() <= state.spare_body.capacity()) return;
    buffer.clear();
    state.spare_body = std::move(buffer);
}

}  // namespace vudo_web_client
