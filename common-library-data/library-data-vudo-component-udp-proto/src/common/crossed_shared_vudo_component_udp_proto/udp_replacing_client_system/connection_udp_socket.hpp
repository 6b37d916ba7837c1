#pragma once
// A connection's UDP socket on this library's runtime: Asio waits for readiness, the reads and
// writes are plain non-blocking system calls on its descriptor. While datagrams keep coming the
// loop takes the socket out of the reactor's watch between passes (each arriving datagram would
// wake the reactor's thread otherwise). Beside it, the timer of the connection's next deadline.

#include <unistd.h>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <optional>

#include "vizuzaror_future_running/runtime.hpp"

namespace vudo_udp_proto {

struct ConnectionUdpSocket {
    ConnectionUdpSocket(vizuzaror_future_running::Runtime& owner)
        : runtime(owner), socket(owner.io_context()), deadline_timer(owner.io_context()) {}
    ~ConnectionUdpSocket() {
        if (unwatched) ::close(unwatched->second);
    }
    ConnectionUdpSocket(const ConnectionUdpSocket&) = delete;
    ConnectionUdpSocket& operator=(const ConnectionUdpSocket&) = delete;

    // The descriptor, watched or not.
    int descriptor() { return unwatched ? unwatched->second : socket.native_handle(); }
    // Takes the socket out of the reactor's watch; a wait still pending on it ends as aborted.
    void unwatch() {
        if (unwatched) return;
        boost::system::error_code error;
        const auto protocol = socket.local_endpoint(error).protocol();
        if (error) return;
        unwatched.emplace(protocol, socket.release(error));
        if (error) unwatched.reset();
    }
    // Puts the socket back into the reactor's watch, for a wait.
    boost::system::error_code watch() {
        boost::system::error_code error;
        if (!unwatched) return error;
        socket.assign(unwatched->first, unwatched->second, error);
        if (!error) unwatched.reset();
        return error;
    }

    vizuzaror_future_running::Runtime& runtime;
    boost::asio::ip::udp::socket socket;
    boost::asio::steady_timer deadline_timer;
    // The protocol and descriptor of a socket out of the reactor's watch.
    std::optional<std::pair<boost::asio::ip::udp, int>> unwatched;
    // Whether the last pass read datagrams: the next wait is a short sleep, not the socket's.
    bool gathering = false;
    // Whether the last wait on the socket was dropped for a nudge: its cancellation may still be
    // on its way to the socket, which stays watched until a wait completes.
    bool wait_dropped = false;
};

}  // namespace vudo_udp_proto
