#pragma once
// The TCP socket under a hub connection's WebSocket stream. Every write on it goes out whole
// before the next one starts, in the order they were started: what Beast writes (the upgrade
// answer, pongs, close frames) and the batches of message frames that the connection writes
// itself never interleave on the wire, even when a slow peer makes a write go out in pieces.
// All its operations run on the connection's strand.
//
// A server connection, once upgraded, reads through its inbox (web_socket_read_inbox.hpp): the
// hub takes whole binary messages from it itself, and Beast's reads are served from it one frame
// at a time.

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "web_socket_read_inbox.hpp"

namespace vudo_web_socket {

class HubTcpSocket {
  public:
    using executor_type = boost::asio::ip::tcp::socket::executor_type;

    explicit HubTcpSocket(boost::asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

    executor_type get_executor() noexcept { return socket_.get_executor(); }
    boost::asio::ip::tcp::socket& socket() noexcept { return socket_; }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        if (!inbox_) return socket_.async_read_some(buffers, std::forward<Token>(token));
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            // The capture is used: serve_beast is a member (a false finding of the generic lambda).
            // NOLINTNEXTLINE(clang-diagnostic-unused-lambda-capture)
            [this](auto handler, const Buffers& held_buffers) {
                serve_beast(std::move(handler), held_buffers, false);
            },
            token, buffers);
    }

    // From now on reads go through the inbox: after a server's upgrade, before any frame is read.
    // The inbox starts with `early`: what the peer sent behind its upgrade request, read with it.
    void read_through_inbox(std::size_t message_max, boost::asio::const_buffer early) {
        inbox_.emplace(message_max);
        const auto* bytes = static_cast<const std::uint8_t*>(early.data());
        for (std::size_t left = early.size(); left > 0;) {
            const boost::asio::mutable_buffer room = inbox_->space();
            const std::size_t n = std::min(left, room.size());
            std::memcpy(room.data(), bytes, n);
            inbox_->commit(n);
            bytes += n;
            left -= n;
        }
    }
    // The inbox, when reads go through it.
    WebSocketReadInbox* inbox() noexcept { return inbox_ ? &*inbox_ : nullptr; }
    // Reads what the socket has into the inbox; `handler(error)`.
    template <class Handler>
    void async_fill(Handler handler) {
        socket_.async_read_some(
            inbox_->space(), [this, handler = std::move(handler)](boost::system::error_code error,
                                                                  std::size_t bytes) mutable {
                if (!error) inbox_->commit(bytes);
                handler(error);
            });
    }

    // Writes all of the buffers, after every write started before it; completes with their size.
    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const Buffers& held_buffers) {
                auto held = std::make_shared<decltype(handler)>(std::move(handler));
                enqueue([this, held, held_buffers] {
                    boost::asio::async_write(
                        socket_, held_buffers,
                        [this, held](boost::system::error_code error, std::size_t bytes) {
                            write_done();
                            std::move (*held)(error, bytes);
                        });
                });
            },
            token, buffers);
    }

    // When no write is in progress, writes what the socket takes of the buffers at once and gives
    // back the buffers of the rest (none when all of it went out); else gives them back whole.
    // A write that Asio completes at once posts its completion, which on a loop of several
    // threads wakes another one only to report what is known here already.
    std::vector<boost::asio::const_buffer> write_now(
        std::vector<boost::asio::const_buffer> buffers);

  private:
    // Gives Beast what the inbox holds of the frame it reads, reading the socket first when that
    // is nothing yet. A completion from within the initiation is posted, as Asio requires.
    template <class Handler, class Buffers>
    void serve_beast(Handler handler, const Buffers& buffers, bool in_completion) {
        if (const std::size_t ready = inbox_->beast_ready(); ready > 0) {
            const std::size_t n =
                boost::asio::buffer_copy(buffers, boost::asio::buffer(inbox_->data(), ready));
            inbox_->beast_took(n);
            if (in_completion) {
                handler(boost::system::error_code{}, n);
                return;
            }
            boost::asio::post(socket_.get_executor(), [handler = std::move(handler), n]() mutable {
                handler(boost::system::error_code{}, n);
            });
            return;
        }
        async_fill(
            [this, handler = std::move(handler), buffers](boost::system::error_code error) mutable {
                if (error) {
                    handler(error, std::size_t{0});
                    return;
                }
                serve_beast(std::move(handler), buffers, true);
            });
    }

    // Starts the write now when none is in progress, else after the ones before it.
    void enqueue(std::function<void()> start);
    void write_done();

    boost::asio::ip::tcp::socket socket_;
    std::optional<WebSocketReadInbox> inbox_;
    bool writing_ = false;
    std::deque<std::function<void()>> waiting_;
};

// Beast's closing of the connection and of the socket, on the socket underneath.
void beast_close_socket(HubTcpSocket& socket);
void teardown(boost::beast::role_type role, HubTcpSocket& socket, boost::system::error_code& error);

template <class Handler>
void async_teardown(boost::beast::role_type role, HubTcpSocket& socket, Handler&& handler) {
    boost::beast::websocket::async_teardown(role, socket.socket(), std::forward<Handler>(handler));
}

}  // namespace vudo_web_socket
