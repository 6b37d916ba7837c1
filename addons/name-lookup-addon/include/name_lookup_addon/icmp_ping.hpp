#pragma once
// ICMP echo series over unprivileged datagram sockets (IPPROTO_ICMP, IPPROTO_ICMPV6), which the
// system allows to the groups of net.ipv4.ping_group_range. Each series opens its own socket bound
// to a random identifier, so the kernel hands each series only the replies to its own requests;
// series run on the add-on runtime's workers, many at once.

#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace name_lookup_addon {

inline constexpr std::size_t kEchoPayloadSize = 56;
inline constexpr std::chrono::seconds kEchoInterval{1};
inline constexpr std::chrono::seconds kEchoReplyTimeout{5};

// The echo facility of one address family: made only where the system grants this process a
// datagram ICMP socket of that family.
class IcmpClient {
  public:
    // The client, or the system's text of why the socket was refused ("Permission denied").
    static std::expected<IcmpClient, std::string> create(bool ipv6);
    bool ipv6() const { return ipv6_; }

  private:
    explicit IcmpClient(bool ipv6) : ipv6_(ipv6) {}
    bool ipv6_;
};

// The statistics of a series with at least one recorded reply.
struct EchoStatistics {
    // The source address of the first recorded reply.
    std::string reply_address;
    std::chrono::nanoseconds average{};
    std::chrono::nanoseconds maximum{};
    std::chrono::nanoseconds minimum{};
    // Per cent of requests without a recorded reply.
    double loss = 0;
    // The TTL (IPv4) or hop limit (IPv6) of the first recorded reply, when it carried one.
    std::optional<std::uint8_t> reply_ttl;
};

// Nothing when no reply was recorded (or the count was 0); an error text when the series ended
// abnormally.
using EchoOutcome = std::expected<std::optional<EchoStatistics>, std::string>;

// Sends `count` echo requests of 56 zero bytes to the address on a one-second grid from the start
// (a late probe's successor goes at once), each waiting up to 5 s for its reply, one after
// another; `done` is called on a worker of the add-on runtime when the series ends.
void ping(const IcmpClient& client, const boost::asio::ip::address& address, std::uint16_t count,
          std::move_only_function<void(EchoOutcome)> done);

}  // namespace name_lookup_addon
