#pragma once
// The Beast side of WebSocketStream, shared by the stream and the listener that makes streams.

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "hub_tcp_socket.hpp"
#include "vizuzaror_base/async/future.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_stream.hpp"

namespace vudo_web_socket {

// The runtime whose I/O serves the calling task: the one it runs in, else this library's.
vizuzaror_future_running::Runtime& hub_runtime();

// The multi-line debug form of a system error.
std::string system_error_text(const boost::system::error_code& error);

struct WebSocketStream::Impl {
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

    // The socket's executor is its own strand, `strand`. A client's connection masks its frames.
    Impl(Strand strand, boost::asio::ip::tcp::socket socket, bool client);

    boost::beast::websocket::stream<HubTcpSocket> ws;
    bool client_role;
    // The masking keys of a client's frames.
    std::mt19937 mask_bits;
    Strand strand;
    boost::asio::any_io_executor executor;
    std::string peer;
    boost::beast::flat_buffer http_buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    boost::beast::flat_buffer read_buffer;
    // The write watch: one timer per connection, armed for the deadline of the write in progress
    // and moved on by the writes that follow, so a write costs no timer of its own. While a write
    // is in progress, `write_expired` ends its wait with the time limit (the write itself goes on
    // until the socket closes).
    boost::asio::steady_timer write_timer;
    std::chrono::steady_clock::time_point write_deadline;
    std::function<void()> write_expired;
    bool write_timer_armed = false;
};

namespace detail {

template <class Output>
struct StrandOperationState {
    std::mutex mutex;
    std::optional<Output> output;
    vizuzaror_base::Waker waker;
};

}  // namespace detail

// An operation on the stream's strand, as a future. Its first poll starts it there (in place when
// the poll already runs on the strand); its completion runs on the strand too and wakes the
// awaiting task at once, so a task polled on the strand goes on without a hand-over. Dropping the
// future leaves the operation to end with the socket.
template <class Output, class Init>
class [[nodiscard]] StrandOperation {
    using State = detail::StrandOperationState<Output>;

  public:
    StrandOperation(std::shared_ptr<WebSocketStream::Impl> impl, Init init)
        : impl_(std::move(impl)), state_(std::make_shared<State>()), init_(std::move(init)) {}
    StrandOperation(StrandOperation&&) noexcept = default;
    StrandOperation& operator=(StrandOperation&&) = delete;

    vizuzaror_base::Poll<Output> poll(vizuzaror_base::Context& cx) {
        {
            vizuzaror_base::Waker replaced;
            std::lock_guard lock(state_->mutex);
            if (state_->output) return std::move(*state_->output);
            if (!state_->waker.will_wake(cx.waker()))
                replaced = std::exchange(state_->waker, cx.waker());
        }
        if (init_) {
            boost::asio::dispatch(impl_->executor, [impl = impl_, state = state_,
                                                    init = std::move(*init_)]() mutable {
                WebSocketStream::Impl& stream = *impl;
                init(stream,
                     boost::asio::bind_executor(
                         stream.executor, [impl = std::move(impl),
                                           state = std::move(state)](auto&&... args) mutable {
                             vizuzaror_base::Waker waker;
                             {
                                 std::lock_guard lock(state->mutex);
                                 state->output.emplace(std::forward<decltype(args)>(args)...);
                                 waker = std::move(state->waker);
                             }
                             waker.wake();
                         }));
            });
            init_.reset();
        }
        return vizuzaror_base::kPending;
    }

  private:
    std::shared_ptr<WebSocketStream::Impl> impl_;
    std::shared_ptr<State> state_;
    std::optional<Init> init_;
};

// `init(impl, handler)` starts the operation on the strand with the handler to complete.
template <class Output, class Init>
StrandOperation<Output, Init> on_stream_strand(const std::shared_ptr<WebSocketStream::Impl>& impl,
                                               Init init) {
    return StrandOperation<Output, Init>(impl, std::move(init));
}

}  // namespace vudo_web_socket
