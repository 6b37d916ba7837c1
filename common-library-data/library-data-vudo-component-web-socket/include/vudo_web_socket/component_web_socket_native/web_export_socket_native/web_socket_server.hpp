#pragma once
// A hub's server task: attempt after attempt it binds a listener on 127.0.0.1 at the port bridge's
// current port, publishes the port (in-process channel, service record, port file) and accepts
// connections, each handed to a task of its own. A failed bind, publication or accept moves to
// the next port of the window and tries again at once; a whole window without a bind pauses
// first. Accept failures for lack of descriptors or memory, and aborted connections, pause and
// keep the port.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/server_port_listener.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_stream.hpp"

namespace vudo_web_socket {

// Makes the task of one accepted connection.
using ConnectionHandler =
    std::function<vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>(WebSocketStream)>;

// A listening socket; copies share it.
class HubListener {
  public:
    struct Impl;
    explicit HubListener(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    // The next connection, or the accept failure with the system's error number.
    struct AcceptFailure {
        int m_errno = 0;
        vizuzaror_base::CrateError m_error;
    };
    vizuzaror_base::Task<std::expected<WebSocketStream, AcceptFailure>> accept() const;
    void close() const;

  private:
    std::shared_ptr<Impl> impl_;
};

struct ServerWebSocket {
    static constexpr std::chrono::milliseconds kAcceptPause{100};
    static constexpr std::chrono::seconds kWindowPause{1};

    // Binds exactly that address, without socket options of its own.
    static vizuzaror_base::CrateResult<HubListener> bind_port(
        const vudo_proto_helpers::SocketAddressV4& address);
    // The address of the next attempt: 127.0.0.1 and the bridge's port, raised after the first.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_proto_helpers::SocketAddressV4>>
    generate_web_socket_server(std::uint64_t bridge_pointer);
    // Accepts until an accept failure that is not one to wait out.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> accept_listener(
        HubListener listener, ConnectionHandler handler);
    // The server task; it ends only with an error.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> bind_loop_closure(
        std::uint64_t bridge_pointer, std::int32_t client_type, ConnectionHandler handler);
};

}  // namespace vudo_web_socket
