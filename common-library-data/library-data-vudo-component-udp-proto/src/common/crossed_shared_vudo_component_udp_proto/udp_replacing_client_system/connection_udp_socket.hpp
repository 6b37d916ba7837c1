#pragma once
// A connection's UDP socket on this library's runtime: Asio waits for readiness, the reads and
// writes are plain non-blocking system calls on its descriptor.

#include <boost/asio/ip/udp.hpp>

#include "vizuzaror_future_running/runtime.hpp"

namespace vudo_udp_proto {

struct ConnectionUdpSocket {
    ConnectionUdpSocket(vizuzaror_future_running::Runtime& owner)
        : runtime(owner), socket(owner.io_context()) {}
    vizuzaror_future_running::Runtime& runtime;
    boost::asio::ip::udp::socket socket;
};

}  // namespace vudo_udp_proto
