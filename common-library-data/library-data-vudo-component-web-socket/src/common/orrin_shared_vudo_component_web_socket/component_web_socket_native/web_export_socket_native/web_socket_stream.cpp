#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_stream.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/websocket/error.hpp>
#include <variant>

#include "close_on_exec_socket.hpp"
#include "strand_task_cell.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"
#include "web_socket_client_handshake.hpp"
#include "web_socket_frame_batch.hpp"
#include "web_socket_read_inbox.hpp"
#include "web_socket_stream_impl.hpp"
#include "web_socket_upgrade_accept.hpp"

namespace vudo_web_socket {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

namespace {

struct WriteOutcome {
    WriteOutcome(error_code e, bool t) : error(e), timed_out(t) {}
    error_code error;
    bool timed_out;
};

// Drops the strand task when the future that awaits it is dropped.
// Awaits a strand task's end; dropped earlier, it drops the task.
class StrandTaskJoin {
  public:
    StrandTaskJoin(std::shared_ptr<StrandTaskCell> cell,
                   vizuzaror_base::OneshotReceiver<CrateResult<void>> ended)
        : cell_(std::move(cell)), ended_(std::move(ended)) {}
    StrandTaskJoin(StrandTaskJoin&&) noexcept = default;
    StrandTaskJoin& operator=(StrandTaskJoin&&) = delete;
    ~StrandTaskJoin() {
        if (cell_) cell_->cancel();
    }

    vizuzaror_base::Poll<CrateResult<void>> poll(vizuzaror_base::Context& cx) {
        auto ended = ended_.poll(cx);
        if (ended.is_pending()) return vizuzaror_base::kPending;
        cell_.reset();
        auto result = ended.take();
        if (!result) return CrateResult<void>(std::unexpected(VIZ_ERR("strand task dropped")));
        return std::move(*result);
    }

  private:
    std::shared_ptr<StrandTaskCell> cell_;
    vizuzaror_base::OneshotReceiver<CrateResult<void>> ended_;
};

// Keeps the write watch armed while a write is in progress (on the strand): when the timer finds
// the write past its deadline, the write's wait ends with the time limit.
void arm_write_watch(const std::shared_ptr<WebSocketStream::Impl>& impl) {
    WebSocketStream::Impl& s = *impl;
    if (s.write_timer_armed) return;
    s.write_timer_armed = true;
    s.write_timer.expires_at(s.write_deadline);
    s.write_timer.async_wait([impl](error_code e) {
        WebSocketStream::Impl& s = *impl;
        s.write_timer_armed = false;
        if (e || !s.write_expired) return;
        if (std::chrono::steady_clock::now() < s.write_deadline) {
            arm_write_watch(impl);
            return;
        }
        std::exchange(s.write_expired, nullptr)();
    });
}

// A read's end: a message the hub took from the inbox itself, or else one in the read buffer.
struct ReadOutcome {
    ReadOutcome(error_code e, bool t, std::optional<std::vector<std::uint8_t>> b)
        : error(e), text(t), taken(std::move(b)) {}
    error_code error;
    bool text;
    std::optional<std::vector<std::uint8_t>> taken;
};

// Reads the next message, on the strand: from the inbox when its front frame is a whole binary
// message (after reading more while it is arriving), else by Beast's read.
template <class Handler>
void read_next(std::shared_ptr<WebSocketStream::Impl> impl, Handler handler) {
    WebSocketStream::Impl& s = *impl;
    WebSocketReadInbox* inbox = s.ws.next_layer().inbox();
    const auto front = inbox ? inbox->front() : WebSocketReadInbox::Front::Other;
    if (front == WebSocketReadInbox::Front::Message) {
        handler(error_code{}, false, inbox->take_message());
        return;
    }
    if (front == WebSocketReadInbox::Front::Partial) {
        s.ws.next_layer().async_fill(
            [impl = std::move(impl), handler = std::move(handler)](error_code e) mutable {
                if (e) {
                    handler(e, false, std::nullopt);
                    return;
                }
                read_next(std::move(impl), std::move(handler));
            });
        return;
    }
    s.read_buffer.clear();
    s.ws.async_read(s.read_buffer,
                    [&s, handler = std::move(handler)](error_code e, std::size_t) mutable {
                        handler(e, s.ws.got_text(), std::nullopt);
                    });
}

}  // namespace

vizuzaror_future_running::Runtime& hub_runtime() {
    if (auto* current = vizuzaror_future_running::Runtime::current()) return *current;
    // The cell is never destroyed and never gives up its runtime while a hub serves.
    const auto cell = vizuzaror_future_running::ref_base_run_time_native_10();
    auto guard = cell.read();
    return *(*guard)->value();
}

std::string system_error_text(const error_code& error) {
    return "Os {\n    code: " + std::to_string(error.value()) +
           ",\n    kind: " + error.category().name() + ",\n    message: \"" + error.message() +
           "\",\n}";
}

WebSocketStream::Impl::Impl(Strand strand_of_socket, asio::ip::tcp::socket socket, bool client)
    : ws(std::move(socket)),
      client_role(client),
      mask_bits(std::random_device{}()),
      strand(std::move(strand_of_socket)),
      executor(strand),
      write_timer(strand) {
    error_code error;
    // Each message goes out as soon as it is written, as Node's `ws` sends it.
    ws.next_layer().socket().set_option(asio::ip::tcp::no_delay(true), error);
    const auto endpoint = ws.next_layer().socket().remote_endpoint(error);
    peer = error ? system_error_text(error)
                 : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

Task<CrateResult<WebSocketStream>> WebSocketStream::client_connect(std::string host,
                                                                   std::uint16_t port,
                                                                   std::string target) {
    error_code error;
    const auto address = asio::ip::make_address(host, error);
    if (error) co_return std::unexpected(VIZ_ERR("client host error: " + system_error_text(error)));
    auto strand = asio::make_strand(hub_runtime().io_context());
    const asio::ip::tcp::endpoint endpoint(address, port);
    asio::ip::tcp::socket socket(strand);
    if (const error_code opened = open_close_on_exec(socket, endpoint.protocol()))
        co_return std::unexpected(VIZ_ERR(system_error_text(opened)));
    auto impl = std::make_shared<Impl>(strand, std::move(socket), true);
    const error_code connected =
        co_await on_stream_strand<error_code>(impl, [endpoint](auto& s, auto handler) {
            s.ws.next_layer().socket().async_connect(endpoint, std::move(handler));
        });
    if (connected) co_return std::unexpected(VIZ_ERR(system_error_text(connected)));
    impl->peer = endpoint.address().to_string() + ":" + std::to_string(port);
    const std::string host_field = host + ":" + std::to_string(port);
    const error_code handshake = co_await client_handshake(impl, host_field, target);
    if (handshake) {
        WebSocketStream(impl).close();
        co_return std::unexpected(VIZ_ERR(system_error_text(handshake)));
    }
    co_return WebSocketStream(std::move(impl));
}

Task<CrateResult<void>> WebSocketStream::server_handshake(ServerWebClosureOnce closure,
                                                          ServerHandshakeSettings settings) const {
    const auto impl = impl_;
    auto first = co_await vizuzaror_base::race(
        accept_upgrade(impl, std::move(closure), std::move(settings.m_allowed_origins)),
        vizuzaror_future_running::wait_timer(hub_runtime(), settings.m_time_limit));
    if (auto* done = std::get_if<CrateResult<void>>(&first)) co_return std::move(*done);
    co_return std::unexpected(VIZ_ERR(
        "handshake time limit passed: " +
        std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(settings.m_time_limit).count()) +
        " ms"));
}

Task<CrateResult<std::optional<WebSocketMessage>>> WebSocketStream::read_message() const {
    const auto impl = impl_;
    // A message already read is taken at once when the task runs on the strand, without an
    // operation of its own.
    if (impl->strand.running_in_this_thread()) {
        if (WebSocketReadInbox* inbox = impl->ws.next_layer().inbox();
            inbox && inbox->front() == WebSocketReadInbox::Front::Message) {
            co_return WebSocketMessage{WebSocketMessage::Kind::Binary, inbox->take_message()};
        }
    }
    // A named future: GCC 12 destroys a temporary lambda with captures twice when it is made
    // inside the awaited expression.
    auto next = on_stream_strand<ReadOutcome>(
        impl, [impl](auto&, auto handler) { read_next(impl, std::move(handler)); });
    ReadOutcome read = co_await std::move(next);
    if (read.error == websocket::error::closed || read.error == asio::error::eof)
        co_return std::optional<WebSocketMessage>{};
    if (read.error) co_return std::unexpected(VIZ_ERR(system_error_text(read.error)));
    if (read.taken)
        co_return WebSocketMessage{WebSocketMessage::Kind::Binary, std::move(*read.taken)};
    const auto data = impl->read_buffer.cdata();
    const auto* begin = static_cast<const std::uint8_t*>(data.data());
    co_return WebSocketMessage{
        read.text ? WebSocketMessage::Kind::Text : WebSocketMessage::Kind::Binary,
        std::vector<std::uint8_t>(begin, begin + data.size())};
}

Task<CrateResult<void>> WebSocketStream::write_messages(
    std::shared_ptr<OutgoingMessages> messages,
    std::chrono::steady_clock::duration time_limit) const {
    const auto impl = impl_;
    // A named future: GCC 12 destroys a temporary lambda with captures twice when it is made
    // inside the awaited expression.
    auto write = on_stream_strand<WriteOutcome>(
        impl, [impl, messages = std::move(messages), time_limit](auto& s, auto handler) mutable {
            // Whichever comes first, the write's end or the time limit, completes the wait.
            auto once = std::make_shared<std::optional<decltype(handler)>>(std::move(handler));
            auto complete = [once](error_code e, bool timed_out) {
                if (!*once) return;
                auto waiting = std::move(**once);
                once->reset();
                waiting(e, timed_out);
            };
            auto batch = std::make_shared<WebSocketFrameBatch>(
                std::move(messages), s.client_role ? &s.mask_bits : nullptr);
            // Once Beast has begun its close frame, a message behind it would be read by no peer.
            if (!s.ws.is_open()) {
                batch->settle(0);
                batch.reset();
                complete(websocket::error::closed, false);
                return;
            }
            s.write_deadline = std::chrono::steady_clock::now() + time_limit;
            s.write_expired = [complete] { complete(error_code{}, true); };
            arm_write_watch(impl);
            // The write holds the connection's state and the messages: past the time limit its wait
            // has ended and the connection may have let go of it, but the write completes only when
            // the socket closes. Once it has ended, the batch says which messages went out whole
            // and lets go of them before the wait completes. What the socket takes at once
            // completes here; the rest goes straight to the socket's whole write: a composed write
            // over it would go out in pieces between which Beast's pongs could slip into a frame.
            auto rest = s.ws.next_layer().write_now(batch->buffers());
            const std::size_t sent_now = batch->size() - asio::buffer_size(rest);
            if (rest.empty()) {
                impl->write_expired = nullptr;
                batch->settle(sent_now);
                batch.reset();
                complete(error_code{}, false);
                return;
            }
            s.ws.next_layer().async_write_some(std::move(rest),
                                               [impl, batch = std::move(batch), sent_now, complete](
                                                   error_code e, std::size_t bytes) mutable {
                                                   impl->write_expired = nullptr;
                                                   batch->settle(sent_now + bytes);
                                                   batch.reset();
                                                   complete(e, false);
                                               });
        });
    const WriteOutcome written = co_await std::move(write);
    if (written.timed_out) {
        co_return std::unexpected(
            VIZ_ERR("write time limit passed, the client does not read: " +
                    std::to_string(
                        std::chrono::duration_cast<std::chrono::milliseconds>(time_limit).count()) +
                    " ms"));
    }
    if (written.error) co_return std::unexpected(VIZ_ERR(system_error_text(written.error)));
    co_return CrateResult<void>{};
}

vizuzaror_base::BoxFuture<CrateResult<void>> WebSocketStream::drive_on_strand(
    const WebSocketStream& stream, vizuzaror_base::BoxFuture<CrateResult<void>> task) {
    auto channel = vizuzaror_base::oneshot_channel<CrateResult<void>>();
    auto cell = std::make_shared<StrandTaskCell>(hub_runtime(), stream.impl_->strand,
                                                 std::move(task), std::move(channel.first));
    cell->wake();
    return vizuzaror_base::box_future(StrandTaskJoin(std::move(cell), std::move(channel.second)));
}

void WebSocketStream::close() const {
    asio::dispatch(impl_->executor, [impl = impl_] {
        error_code ignored;
        impl->ws.next_layer().socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        impl->ws.next_layer().socket().close(ignored);
        impl->write_timer.cancel();
    });
}

std::string WebSocketStream::peer_address() const { return impl_->peer; }

}  // namespace vudo_web_socket
