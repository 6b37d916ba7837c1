/*
 * Runs the requests to one origin over a single HTTP/3 connection: it resolves the host, connects
 * a UDP socket, does the handshake and moves response heads and bodies into each WebTransfer.
 * Requests wait in queued_ until the connection is established, then live in streams_ under their
 * stream id. Nearly everything passes through drive(), which receives, processes, flushes and arms
 * the next wake-up. The state has no lock of its own and relies on the strand; only the transfers,
 * shared with their readers, are guarded by a mutex. shut() is final and fails whatever is left.
 */
#include "web_h3_origin.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>

#include "vizuzaror_base/values/ascii_case.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace vudo_web_client::detail {

namespace {

// A request stream's window: bytes the server may send ahead of what the transfer has taken.
constexpr std::uint64_t kStreamWindowBytes = 16u << 20;
// The limit over all streams together, twice a single stream's window, so one unread stream cannot
// use it up alone.
constexpr std::uint64_t kConnectionWindowBytes = 32u << 20;
constexpr std::uint64_t kRequestCancelled = 0x010c;  // H3_REQUEST_CANCELLED

// An empty value means no deadline, so the other one wins; two empty values give an empty result.
std::optional<QuicConnection::Clock::time_point> earlier(
    std::optional<QuicConnection::Clock::time_point> a,
    std::optional<QuicConnection::Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::string os_error_text(int code) {
    return std::error_code(code, std::system_category()).message();
}

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

WebH3Origin::WebH3Origin(boost::asio::io_context& io, Strand strand, WebUrl origin,
                         std::optional<std::string> ca_file,
                         std::chrono::milliseconds idle_time_out)
    : io_(io),
      strand_(std::move(strand)),
      origin_(std::move(origin)),
      ca_file_(std::move(ca_file)),
      idle_time_out_(idle_time_out),
      resolver_(io),
      timer_(io) {}

WebH3Origin::~WebH3Origin() {
    // The HTTP/3 layer lives in the connection's state: it goes first.
    h3_.reset();
    quic_.reset();
    // A descriptor taken out of the reactor's watch is no longer the socket object's to close.
    if (socket_ && !socket_->is_open()) ::close(fd_);
}

// Touches the queue without a lock, so it must run on the strand.
void WebH3Origin::add(std::shared_ptr<WebTransfer> transfer, H3HeaderList headers) {
    if (shut_) {
        // The true marks the request as unsent, which lets WebClient::request try it once more on
        // another connection.
        transfer->fail(failure_text("connection closed", *transfer), true);
        return;
    }
    queued_.push_back({std::move(transfer), std::move(headers)});
    // The first request starts the name lookup. Those added while it runs only join the queue, as
    // drive() does nothing until quic_ exists.
    if (!socket_ && queued_.size() == 1 && streams_.empty() && !quic_) {
        start_resolve();
        return;
    }
    drive();
}

// Called when a reader has made room. The paused flag, set by pump() on a full buffer, makes a
// repeated call harmless: only the first one to find it set drives.
void WebH3Origin::resume(std::shared_ptr<WebTransfer> transfer) {
    boost::asio::post(strand_, [self = shared_from_this(), transfer = std::move(transfer)] {
        {
            std::lock_guard lock(transfer->mutex);
            if (!transfer->paused) return;
            transfer->paused = false;
        }
        self->drive();
    });
}

// The transfer may still be queued, may have a stream or may already be gone. A queued one is just
// removed; an open stream is cancelled towards the server, and drive() is needed to send that out.
void WebH3Origin::abandon(std::shared_ptr<WebTransfer> transfer) {
    boost::asio::post(strand_, [self = shared_from_this(), transfer = std::move(transfer)] {
        std::erase_if(self->queued_,
                      [&](const Queued& queued) { return queued.transfer == transfer; });
        for (auto it = self->streams_.begin(); it != self->streams_.end(); ++it) {
            if (it->second.transfer != transfer) continue;
            if (self->quic_) self->quic_->shutdown_stream(it->first, kRequestCancelled);
            self->streams_.erase(it);
            self->drive();
            return;
        }
    });
}

// The first reason wins, since later calls return at once. Cancelled handlers still run, but they
// find shut_ set or an error code and do nothing more.
void WebH3Origin::shut(std::string reason) {
    if (shut_) return;
    // Closed for new requests first: a failed request that goes again must get a new connection.
    shut_ = true;
    usable_ = false;
    fail_all(reason);
    resolver_.cancel();
    timer_.cancel();
    boost::system::error_code ignored;
    if (socket_ && socket_->is_open()) socket_->cancel(ignored);
}

void WebH3Origin::start_resolve() {
    resolver_.async_resolve(
        origin_.bare_host(), std::to_string(origin_.m_port.value_or(443)),
        boost::asio::bind_executor(
            strand_, [self = shared_from_this()](
                         boost::system::error_code error,
                         const boost::asio::ip::udp::resolver::results_type& results) {
                if (self->shut_) return;
                if (error || results.empty()) {
                    self->shut("dns resolve error: " + error.message());
                    return;
                }
                // Only the first address is tried; if it fails, the origin shuts.
                self->connect(results.begin()->endpoint());
            }));
}

void WebH3Origin::connect(const boost::asio::ip::udp::endpoint& peer) {
    std::memcpy(&peer_.m_storage, peer.data(), peer.size());
    peer_.m_length = static_cast<socklen_t>(peer.size());
    const int fd =
        ::socket(peer_.m_storage.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        shut(fmt::format("udp socket error: {}", os_error_text(errno)));
        return;
    }
    socket_.emplace(io_, fd);
    // Kept beside socket_ because arm() releases the descriptor from it and later assigns the same
    // one again.
    fd_ = fd;
    QuicDatagramPump::prepare_socket(fd);
    // getsockname reads this as the buffer's capacity and replaces it with the address's length.
    // The socket is connected first, so that the kernel has chosen the local address that the QUIC
    // path needs.
    local_.m_length = sizeof local_.m_storage;
    if (::connect(fd, peer_.addr(), peer_.m_length) != 0 ||
        ::getsockname(fd, local_.addr(), &local_.m_length) != 0) {
        shut(fmt::format("udp connect error: {}", os_error_text(errno)));
        return;
    }
    auto config = QuicConfig::new_version(1);
    if (config) {
        (void)config->set_application_protos({"h3"});
        config->m_extra_ca_file = ca_file_;
        config->m_max_idle_timeout_ms = static_cast<std::uint64_t>(idle_time_out_.count());
        // Matches the pump's slot size: receive() skips anything larger.
        config->m_max_recv_udp_payload_size = QuicDatagramPump::kDatagramBytes;
        config->m_initial_max_data = kConnectionWindowBytes;
        // "Local" means streams opened by this side, so this is the window that response bodies
        // arrive in.
        config->m_initial_max_stream_data_bidi_local = kStreamWindowBytes;
        config->m_initial_max_stream_data_bidi_remote = 1u << 20;
        config->m_initial_max_stream_data_uni = 1u << 20;
        config->m_initial_max_streams_bidi = 128;
        config->m_initial_max_streams_uni = 128;
        config->m_disable_active_migration = true;
    }
    if (!config) {
        shut(config.error().m_text);
        return;
    }
    std::array<std::uint8_t, 16> scid{};
    std::random_device random;
    for (auto& byte : scid) byte = static_cast<std::uint8_t>(random());
    const std::string host = origin_.bare_host();
    std::optional<std::string_view> server_name;
    // TLS server names may not be IP addresses, so one is passed only for a domain. The view
    // points into host, which must outlive the connect call.
    if (origin_.m_host_kind == WebUrl::HostKind::domain) server_name = host;
    auto made = QuicConnection::connect(server_name, scid, local_, peer_, *config);
    if (!made) {
        shut(made.error().m_text);
        return;
    }
    quic_ = std::move(*made);
    // Nothing has arrived yet; this first pass is what flushes the opening handshake packet.
    drive();
}

// One pass over the connection, run after any event: datagrams, timer, request, resume or cancel.
// It can be called at any time on the strand, and a pass with nothing to do only renews the waits.
void WebH3Origin::drive() {
    if (shut_ || !quic_) return;
    const auto received = pump_.receive(fd_, *quic_, local_);
    // A connected socket reports the peer's port unreachable here: the server is gone.
    if (received.os_error == ECONNREFUSED) {
        shut(fmt::format("udp receive error: {}", os_error_text(received.os_error)));
        return;
    }
    // Looked at after receiving, because an acknowledgement just read can move or remove the
    // deadline.
    if (const auto due = quic_->timeout_instant(); due && *due <= QuicConnection::Clock::now())
        quic_->on_timeout();
    if (!h3_ && quic_->is_established()) {
        auto made = H3Connection::with_transport(*quic_);
        if (!made) {
            // Sends what the connection still has to say before shut() stops all further passes.
            flush();
            shut("http/3 set-up error: " + made.error().m_text);
            return;
        }
        h3_ = std::move(*made);
    }
    if (h3_) {
        // Requests that waited for the handshake go out first, then events are read, so that
        // pump() below sees heads and stream ends that came in this same pass.
        open_queued();
        handle_events();
        const auto now = Clock::now();
        // Rebuilt from the streams that remain, so a finished stream leaves no stale deadline
        // behind.
        body_due_.reset();
        for (auto it = streams_.begin(); it != streams_.end();) {
            if (pump(it->first, it->second, now)) {
                it = streams_.erase(it);
                continue;
            }
            body_due_ = earlier(body_due_, it->second.hold.due());
            ++it;
        }
    }
    // Must come before the closed check: a connection that has just closed hands out its
    // CONNECTION_CLOSE on the next send.
    flush();
    if (quic_->is_closed()) {
        shut("connection closed: " + quic_->close_reason());
        return;
    }
    gather_due_ = QuicDatagramPump::gather_due(received, Clock::now());
    arm();
}

// A request that cannot be opened fails alone and the loop goes on. If the connection closes
// midway, the rest stay queued and drive() fails them as unsent.
void WebH3Origin::open_queued() {
    while (!queued_.empty() && !quic_->is_closed()) {
        Queued next = std::move(queued_.front());
        queued_.pop_front();
        auto opened = h3_->send_request(*quic_, next.headers);
        if (!opened) {
            next.transfer->fail(
                failure_text("open stream error: " + opened.error().m_text, *next.transfer));
            continue;
        }
        streams_.emplace(*opened, Stream{std::move(next.transfer), false, {}});
    }
}

void WebH3Origin::handle_events() {
    while (auto next = h3_->poll(*quic_)) {
        auto& [stream_id, event] = *next;
        if (event.m_kind == H3Event::Kind::goaway) {
            // The server takes no new requests, but streams already open run on to their end.
            usable_ = false;
            continue;
        }
        auto found = streams_.find(stream_id);
        // Events can still come for a stream that was abandoned or has failed.
        if (found == streams_.end()) continue;
        Stream& stream = found->second;
        switch (event.m_kind) {
            case H3Event::Kind::headers:
                handle_headers(stream, event);
                break;
            case H3Event::Kind::finished:
                // Only noted here: body bytes may still wait in the HTTP/3 layer, and pump() ends
                // the transfer once they are taken.
                stream.fin = true;
                break;
            case H3Event::Kind::reset:
                stream.transfer->fail(
                    failure_text(fmt::format("stream reset by the peer, code: {}", event.m_code),
                                 *stream.transfer));
                streams_.erase(found);
                break;
            default:
                break;
        }
    }
}

// Publishes the final response head and wakes the waiting request. Fields are gathered in a local
// list first, so an interim answer leaves no trace: with 103 followed by 200, only the fields of
// the 200 reach the transfer.
void WebH3Origin::handle_headers(Stream& stream, H3Event& event) {
    WebTransfer& transfer = *stream.transfer;
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(transfer.mutex);
        if (transfer.head_done) return;  // trailers
        long status = 0;
        WebHeaderList fields;
        for (const H3Header& header : event.m_headers) {
            std::string name = text_of(header.m_name);
            if (name == ":status")
                status = std::strtol(text_of(header.m_value).c_str(), nullptr, 10);
            else if (!name.empty() && name.front() != ':')
                fields.emplace_back(std::move(name), text_of(header.m_value));
        }
        if (status >= 100 && status < 200) return;  // an interim answer
        transfer.status = status;
        transfer.headers = std::move(fields);
        transfer.head_done = true;
        // Taken out under the lock and woken after it, so the woken task does not run into a held
        // mutex.
        waker = std::move(transfer.waker);
    }
    waker.wake();
}

// Moves a stream's body into its transfer and returns true once the stream is done and can be
// erased. A full buffer leaves the bytes in the HTTP/3 layer without credit, so the server must
// stop when the stream's window is used up. Fullness is checked before the take, so a single take
// may carry the buffer past kBodyBufferBytes.
bool WebH3Origin::pump(std::uint64_t stream_id, Stream& stream, Clock::time_point now) {
    WebTransfer& transfer = *stream.transfer;
    std::size_t moved = 0;
    bool full = false;
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(transfer.mutex);
        full = transfer.body_bytes >= WebTransfer::kBodyBufferBytes;
        if (full) {
            transfer.paused = true;
        } else {
            // Copied into the transfer's pieces, which go round between it and its reader, and
            // the layer's buffer handed back: the bytes land in memory in use, never in fresh
            // pages.
            std::vector<std::uint8_t> bytes = h3_->take_body(*quic_, stream_id, SIZE_MAX);
            moved = bytes.size();
            if (moved > 0) transfer.push_body_locked(bytes.data(), moved);
            h3_->give_back_body(std::move(bytes));
        }
        // A reader waits only on an empty buffer: the bytes it has not been woken for are held
        // until a burst, the stream's end or their hold time is reached.
        if (transfer.body_bytes == 0 || !transfer.waker)
            stream.hold.clear();
        else if (stream.hold.wake_now(transfer.body_bytes, stream.fin, now))
            waker = std::move(transfer.waker);
    }
    waker.wake();
    // Credit is given only for bytes that the transfer has taken, which ties the server's pace to
    // the reader's.
    if (moved > 0) quic_->credit_stream(stream_id, moved);
    // With a full buffer nothing was taken, so body bytes may remain even after the stream's end.
    // Otherwise everything was taken, and fin means the body is complete.
    if (full || !stream.fin) return false;
    bool headed = false;
    {
        std::lock_guard lock(transfer.mutex);
        headed = transfer.head_done;
    }
    if (headed)
        transfer.finish();
    else
        transfer.fail(failure_text("the stream ended before a response header", transfer));
    return true;
}

void WebH3Origin::flush() {
    // A send error other than a full buffer is the path's: the datagram is lost, as on the wire.
    if (socket_ && quic_) (void)pump_.flush(fd_, *quic_);
}

// Sets up whatever will call drive() next. After a pass that received datagrams, that is the timer
// at gather_due_; when a later pass finds the socket empty, gathering ends and the descriptor is
// watched again.
void WebH3Origin::arm() {
    // While gathering, the socket is out of the reactor's watch: each arriving datagram would
    // wake the reactor's thread otherwise, waited for or not.
    const bool watch = !gather_due_ || pump_.blocked() || reading_ || writing_;
    boost::system::error_code error;
    if (!watch && socket_->is_open()) (void)socket_->release();
    if (watch && !socket_->is_open() && socket_->assign(fd_, error)) {
        shut("udp watch error: " + error.message());
        return;
    }
    if (!reading_ && !gather_due_) {
        // The flag allows one read wait at a time and is cleared before drive(), so that the arm()
        // at the end of that pass can start the next.
        reading_ = true;
        socket_->async_wait(boost::asio::posix::stream_descriptor::wait_read,
                            boost::asio::bind_executor(
                                strand_, [self = shared_from_this()](boost::system::error_code) {
                                    self->reading_ = false;
                                    self->drive();
                                }));
    }
    // Needed only while a datagram is stuck in the pump; a socket is otherwise nearly always
    // writable and would wake the strand for nothing.
    if (pump_.blocked() && !writing_) {
        writing_ = true;
        socket_->async_wait(boost::asio::posix::stream_descriptor::wait_write,
                            boost::asio::bind_executor(
                                strand_, [self = shared_from_this()](boost::system::error_code) {
                                    self->writing_ = false;
                                    self->drive();
                                }));
    }
    // Each cancel of a wait would be one more handler through the strand: the pump sets the
    // timer again only for an earlier instant.
    const auto due = earlier(earlier(quic_->timeout_instant(), body_due_), gather_due_);
    if (!pump_.rearm(due, Clock::now())) return;
    timer_.expires_at(*due);
    timer_.async_wait(boost::asio::bind_executor(
        strand_, [self = shared_from_this()](boost::system::error_code error) {
            // Moving the expiry cancels the earlier wait, whose handler arrives here with an error
            // and must not count as a firing.
            if (error) return;
            self->pump_.fired();
            self->drive();
        }));
}

// Both containers are emptied before any transfer is failed, so code that runs as a result finds
// no half-processed entries.
void WebH3Origin::fail_all(const std::string& reason) {
    std::deque<Queued> queued = std::move(queued_);
    queued_.clear();
    std::map<std::uint64_t, Stream> streams = std::move(streams_);
    streams_.clear();
    // A queued request has no stream yet: nothing of it was sent.
    for (Queued& next : queued) next.transfer->fail(failure_text(reason, *next.transfer), true);
    // These had a stream, so the server may have seen the request; without the unsent mark it is
    // not sent again.
    for (auto& [id, stream] : streams)
        stream.transfer->fail(failure_text(reason, *stream.transfer));
}

std::string WebH3Origin::failure_text(const std::string& reason,
                                      const WebTransfer& transfer) const {
    return fmt::format("Http3Error {{\n    text: \"{}\",\n    url: \"{}\",\n}}", reason,
                       WebRedaction::url(transfer.url));
}

}  // namespace vudo_web_client::detail
