#pragma once
// One WebSocket connection over TCP (Boost.Beast underneath, kept out of this header). Its
// operations are futures for our tasks; they run on the connection's own strand, so a read and a
// write may be in progress at once. Messages up to 64 MiB; pings are answered and a close frame
// from the peer ends the stream, both by the library; we send no pings.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/web_socket_message.hpp"

namespace vudo_web_socket {

inline constexpr std::size_t kWebSocketMessageMax = 64u << 20;

// The handshake callback: called once with the upgrade request's target, before the upgrade.
using ServerWebClosureOnce = std::function<void(std::string_view target)>;

struct ServerHandshakeSettings {
    std::vector<std::string> m_allowed_origins;
    std::chrono::steady_clock::duration m_time_limit = std::chrono::seconds(10);
};

// A shared handle: copies refer to one connection.
class WebSocketStream {
  public:
    struct Impl;
    explicit WebSocketStream(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

    // Connects by TCP to the host (an IP address) and port and performs the client handshake with
    // the request target.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<WebSocketStream>> client_connect(
        std::string host, std::uint16_t port, std::string target);

    // Reads the upgrade request, refuses a browser origin that is not allowed with 403, calls the
    // callback with the request target and completes the upgrade, all within the time limit.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> server_handshake(
        ServerWebClosureOnce closure, ServerHandshakeSettings settings) const;

    // The next message, or nothing once the peer has closed the connection.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<std::optional<WebSocketMessage>>>
    read_message() const;
    // Sends the binary messages in order, each as one frame, in one gathered write; fails when
    // they are not sent within the time limit. The write holds the messages until it has ended
    // (past the time limit, or when the task is dropped, until the socket closes) and then sets
    // how many the socket took whole; the others keep the bytes they were given.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> write_messages(
        std::shared_ptr<OutgoingMessages> messages,
        std::chrono::steady_clock::duration time_limit) const;
    // Starts the task with all its polls on this connection's strand: a wake from the connection's
    // own reads and writes polls it at once, in place, so a message is read, handled and the
    // answer written without a hand-over between threads. The future ends with the task; dropping
    // it drops the task.
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> drive_on_strand(
        const WebSocketStream& stream,
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> task);
    // Closes the TCP connection without a close frame; operations in progress end.
    void close() const;

    // The peer's address, or the error of asking for it.
    std::string peer_address() const;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace vudo_web_socket
