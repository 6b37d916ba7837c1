#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_server.hpp"

#include <boost/asio/strand.hpp>
#include <cerrno>
#include <limits>

#include "close_on_exec_socket.hpp"
#include "hub_io_loops.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"
#include "web_socket_stream_impl.hpp"

namespace vudo_web_socket {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_proto_helpers::SocketAddressV4;
using vudo_proto_helpers::WebSocketPortBridgeArc;

struct HubListener::Impl {
    explicit Impl(asio::io_context& io) : acceptor(asio::make_strand(io)) {}
    tcp::acceptor acceptor;
};

namespace {

struct Accepted {
    Accepted(error_code e, tcp::socket s) : error(e), socket(std::move(s)) {}
    error_code error;
    tcp::socket socket;
};

bool pausable_accept_errno(int number) {
    return number == EMFILE || number == ENFILE || number == ENOBUFS || number == ENOMEM ||
           number == ECONNABORTED;
}

// One accept: waits until the listener is readable and takes a connection, close-on-exec, onto
// the strand of its socket loop, waiting again when none was there to take. All on the
// listener's strand, as its close.
template <class Handler>
struct AcceptCloseOnExec {
    tcp::acceptor* acceptor;
    asio::strand<asio::io_context::executor_type> strand;
    Handler handler;

    void operator()(error_code error) {
        tcp::socket socket(strand);
        if (!error) error = accept_close_on_exec(*acceptor, socket);
        if (error == asio::error::would_block) {
            acceptor->async_wait(tcp::acceptor::wait_read, std::move(*this));
            return;
        }
        handler(error, std::move(socket));
    }
};

}  // namespace

Task<std::expected<WebSocketStream, HubListener::AcceptFailure>> HubListener::accept() const {
    const auto impl = impl_;
    tcp::acceptor* raw = &impl->acceptor;
    auto& runtime = hub_runtime();
    // The connection lives on a strand of one of the hub's socket loops.
    const auto strand = asio::make_strand(next_hub_io_loop());
    // A named future: GCC 12 destroys a temporary lambda with captures twice when it is made
    // inside the awaited expression, which here would release the new connection's strand once
    // too often and free it while the connection still runs on it.
    auto accept = vizuzaror_future_running::asio_operation<Accepted>(
        runtime, impl, [raw, strand](auto handler) {
            raw->async_wait(tcp::acceptor::wait_read,
                            AcceptCloseOnExec<decltype(handler)>{raw, strand, std::move(handler)});
        });
    Accepted accepted = co_await std::move(accept);
    if (accepted.error) {
        co_return std::unexpected(AcceptFailure{
            accepted.error.category() == boost::system::system_category() ? accepted.error.value()
                                                                          : 0,
            VIZ_ERR("listener accept error: " + system_error_text(accepted.error))});
    }
    co_return WebSocketStream(
        std::make_shared<WebSocketStream::Impl>(strand, std::move(accepted.socket), false));
}

void HubListener::close() const {
    asio::dispatch(impl_->acceptor.get_executor(), [impl = impl_] {
        error_code ignored;
        impl->acceptor.close(ignored);
    });
}

CrateResult<HubListener> ServerWebSocket::bind_port(const SocketAddressV4& address) {
    auto impl = std::make_shared<HubListener::Impl>(hub_runtime().io_context());
    error_code error;
    const tcp::endpoint endpoint(asio::ip::make_address_v4(address.m_address, error),
                                 address.m_port);
    if (!error) error = open_close_on_exec(impl->acceptor, endpoint.protocol());
    if (!error) impl->acceptor.bind(endpoint, error);
    if (!error) impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        auto failure = VIZ_ERR("bind_port error: " + system_error_text(error));
        VIZ_LOG_ERROR("{}", failure.detailed());
        return std::unexpected(std::move(failure));
    }
    return HubListener(std::move(impl));
}

Task<CrateResult<SocketAddressV4>> ServerWebSocket::generate_web_socket_server(
    std::uint64_t bridge_pointer) {
    auto bridge = WebSocketPortBridgeArc::from_dynamic_pointer(bridge_pointer);
    if (!bridge) co_return std::unexpected(std::move(bridge.error()));
    {
        auto record = co_await bridge->record().read();
        const std::uint64_t attempts = record->m_bind_cell->load();
        VIZ_LOG_TRACE("first_option size: {}", attempts);
        if (attempts != 0) co_await record->m_dynamic_port.port_level_up();
        record->m_bind_cell->fetch_add(1);
    }
    // Loopback only, whatever the remote type asks: no delivered role serves other hosts.
    const std::uint16_t port = co_await bridge->server_listening_port();
    co_return SocketAddressV4{"127.0.0.1", port};
}

Task<CrateResult<void>> ServerWebSocket::accept_listener(HubListener listener,
                                                         ConnectionHandler handler) {
    for (;;) {
        auto accepted = co_await listener.accept();
        if (accepted) {
            WebSocketStream stream = *accepted;
            auto spawned =
                vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(handler(stream));
            if (!spawned) {
                VIZ_LOG_ERROR("{}", spawned.error().detailed());
                stream.close();
            }
        } else if (pausable_accept_errno(accepted.error().m_errno)) {
            VIZ_LOG_WARN("{}", accepted.error().m_error.detailed());
            (void)co_await vizuzaror_future_running::wait_timer(hub_runtime(), kAcceptPause);
        } else {
            listener.close();
            VIZ_LOG_ERROR("{}", accepted.error().m_error.detailed());
            co_return std::unexpected(std::move(accepted.error().m_error));
        }
    }
}

namespace {

struct AttemptOutcome {
    // The port was bound and published, and accepting ran on it.
    bool m_served = false;
    CrateResult<void> m_outcome;
};

// One attempt: address, bind, publication, accepting.
Task<AttemptOutcome> bind_attempt(vudo_proto_helpers::WebSocketPortBridge bridge,
                                  std::uint64_t bridge_pointer, std::int32_t client_type,
                                  ConnectionHandler handler, std::uint64_t step) {
    auto address = co_await ServerWebSocket::generate_web_socket_server(bridge_pointer);
    if (!address) co_return AttemptOutcome{false, std::unexpected(std::move(address.error()))};
    VIZ_LOG_DEBUG("ServerWebSocket bind_loop_closure process: {}:{}, count: {}", address->m_address,
                  address->m_port, step);
    auto listener = ServerWebSocket::bind_port(*address);
    // One awaited outcome per branch: no local is declared after an early return.
    CrateResult<void> outcome;
    bool served = false;
    if (!listener) {
        outcome = std::unexpected(std::move(listener.error()));
    } else {
        outcome = co_await bridge.set_save_service_listening_port(client_type, address->m_port);
        if (!outcome) {
            listener->close();
        } else {
            VIZ_LOG_INFO("bind_loop_closure now listen port: {}", address->m_port);
            served = true;
            outcome = co_await ServerWebSocket::accept_listener(*listener, std::move(handler));
        }
    }
    co_return AttemptOutcome{served, std::move(outcome)};
}

}  // namespace

Task<CrateResult<void>> ServerWebSocket::bind_loop_closure(std::uint64_t bridge_pointer,
                                                           std::int32_t client_type,
                                                           ConnectionHandler handler) {
    auto bridge = WebSocketPortBridgeArc::from_dynamic_pointer(bridge_pointer);
    if (!bridge) co_return std::unexpected(std::move(bridge.error()));
    // Before any port is published: a client that finds one is accepted without the hub
    // needing another descriptor first.
    start_hub_io_loops();
    // Attempts since a port was last served: a port that binds but cannot be published counts
    // as one that does not bind, so a port file that cannot be written pauses the walk too.
    std::uint64_t unserved = 0;
    for (std::uint64_t step = 1;; ++step) {
        if (step == std::numeric_limits<std::uint64_t>::max())
            co_return std::unexpected(VIZ_ERR("port reached max"));
        if (unserved >= 255) {
            VIZ_LOG_WARN("no port of the window could be bound and published, pausing {} s",
                         kWindowPause.count());
            (void)co_await vizuzaror_future_running::wait_timer(hub_runtime(), kWindowPause);
            unserved = 0;
        }
        const AttemptOutcome attempt =
            co_await bind_attempt(*bridge, bridge_pointer, client_type, handler, step);
        unserved = attempt.m_served ? 0 : unserved + 1;
        if (!attempt.m_outcome) VIZ_LOG_ERROR("{}", attempt.m_outcome.error().detailed());
    }
}

}  // namespace vudo_web_socket
