#pragma once
// The Beast side of WebSocketStream, shared by the stream and the listener that makes streams.

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <string>
#include <utility>

#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_stream.hpp"

namespace vudo_web_socket {

// The runtime whose I/O serves the calling task: the one it runs in, else this library's.
vizuzaror_future_running::Runtime& hub_runtime();

// The multi-line debug form of a system error.
std::string system_error_text(const boost::system::error_code& error);

struct WebSocketStream::Impl {
    // The socket's executor is a strand of its own.
    explicit Impl(boost::asio::ip::tcp::socket socket);

    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws;
    boost::asio::any_io_executor executor;
    std::string peer;
    boost::beast::flat_buffer http_buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    boost::beast::flat_buffer read_buffer;
};

// An operation on the stream's strand, as a future. `init(impl, handler)` starts it there; the
// handler it gets carries no cancellation slot: an operation ends when the socket closes.
template <class Output, class Init>
auto on_stream_strand(const std::shared_ptr<WebSocketStream::Impl>& impl, Init init) {
    WebSocketStream::Impl* raw = impl.get();
    return vizuzaror_future_running::asio_operation<Output>(
        hub_runtime(), impl, [raw, init = std::move(init)](auto handler) mutable {
            boost::asio::dispatch(raw->executor, [raw, init = std::move(init),
                                                  handler = std::move(handler)]() mutable {
                init(*raw, [handler = std::move(handler)](auto&&... args) mutable {
                    handler(std::forward<decltype(args)>(args)...);
                });
            });
        });
}

}  // namespace vudo_web_socket
