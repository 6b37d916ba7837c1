#pragma once
// A connection's UDP socket on this library's runtime: Asio waits for readiness, the reads and
// writes are plain non-blocking system calls on its descriptor. Beside it, the timer of the
// connection's next deadline, re-armed only when the deadline changes.

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <optional>

#include "vizuzaror_future_running/runtime.hpp"

namespace vudo_udp_proto {

struct ConnectionUdpSocket {
    ConnectionUdpSocket(vizuzaror_future_running::Runtime& owner)
        : runtime(owner), socket(owner.io_context()), deadline_timer(owner.io_context()) {}
    vizuzaror_future_running::Runtime& runtime;
    boost::asio::ip::udp::socket socket;
    boost::asio::steady_timer deadline_timer;
    // The deadline the timer is set to, if any.
    std::optional<std::chrono::steady_clock::time_point> armed_at;
};

}  // namespace vudo_udp_proto
