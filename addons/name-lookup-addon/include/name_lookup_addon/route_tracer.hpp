#pragma once
// The route trace facility: UDP probes with a rising TTL (hop limit for IPv6), one hop after
// another, each answered on the socket's error queue (IP_RECVERR, IPV6_RECVERR) by the router
// whose time the probe exceeded or by the destination's port-unreachable answer, with the
// offender's address and the answer's TTL (IP_RECVTTL, IPV6_RECVHOPLIMIT). A hop that does not
// answer within the receive time-out is not reported. The trace ends at the destination, at the
// hop limit or at the whole-trace time-out. It blocks the thread that runs it.

#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace name_lookup_addon {

struct TraceNode {
    // The TTL the probe was sent with.
    std::uint8_t ttl = 0;
    std::string address;
    std::optional<std::uint8_t> reply_ttl;
    std::chrono::nanoseconds round_trip{};
};

struct TraceReport {
    std::vector<TraceNode> nodes;
    std::chrono::nanoseconds total{};
};

class RouteTracer {
  public:
    static constexpr std::uint8_t kDefaultMaxHop = 64;
    static constexpr std::chrono::seconds kDefaultTraceTimeout{30};
    static constexpr std::chrono::seconds kDefaultReceiveTimeout{1};
    // Probes go to this port plus the TTL less one, so that an answer names its probe.
    static constexpr std::uint16_t kFirstPort = 33434;

    // A tracer for the destination from the address the routing table picks for it; the
    // system's text when there is no route.
    static std::expected<RouteTracer, std::string> create(
        const boost::asio::ip::address& destination);

    void set_source(const boost::asio::ip::address& source) { source_ = source; }
    void set_destination(const boost::asio::ip::address& destination) {
        destination_ = destination;
    }
    void set_max_hop(std::uint8_t max_hop) { max_hop_ = max_hop; }
    void set_trace_timeout(std::chrono::seconds timeout) { trace_timeout_ = timeout; }
    void set_receive_timeout(std::chrono::seconds timeout) { receive_timeout_ = timeout; }
    // The pause between one hop's probe and the next.
    void set_send_rate(std::chrono::nanoseconds pause) { send_rate_ = pause; }

    // The nodes in hop order and the time taken, or the text of a socket failure.
    std::expected<TraceReport, std::string> trace() const;

  private:
    RouteTracer(boost::asio::ip::address source, boost::asio::ip::address destination)
        : source_(source), destination_(destination) {}

    boost::asio::ip::address source_;
    boost::asio::ip::address destination_;
    std::uint8_t max_hop_ = kDefaultMaxHop;
    std::chrono::seconds trace_timeout_ = kDefaultTraceTimeout;
    std::chrono::seconds receive_timeout_ = kDefaultReceiveTimeout;
    std::chrono::nanoseconds send_rate_{};
};

}  // namespace name_lookup_addon
