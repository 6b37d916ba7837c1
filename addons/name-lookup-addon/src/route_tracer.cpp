#include "name_lookup_addon/route_tracer.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <boost/asio/ip/udp.hpp>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "name_lookup_addon/datagram_message.hpp"

namespace name_lookup_addon {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kProbeSize = 32;
constexpr std::uint8_t kIcmpTimeExceeded = 11;
constexpr std::uint8_t kIcmpUnreachable = 3;
constexpr std::uint8_t kIcmp6TimeExceeded = 3;
constexpr std::uint8_t kIcmp6Unreachable = 1;

std::string system_text(const char* step) {
    return fmt::format("{}: {}", step, std::system_category().message(errno));
}

class Descriptor {
  public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

// What one read of the error queue gave.
struct Answer {
    enum class Kind { kNone, kOther, kHop, kDestination } kind = Kind::kNone;
    std::uint16_t port = 0;
    std::string offender;
    std::optional<std::uint8_t> ttl;
};

// One message of the error queue, without waiting.
Answer read_error_queue(int descriptor) {
    DatagramMessage message;
    if (message.receive(descriptor, MSG_ERRQUEUE) < 0) return {};
    Answer answer;
    answer.kind = Answer::Kind::kOther;
    const sockaddr_storage& original = message.address;
    answer.port = ntohs(original.ss_family == AF_INET6
                            ? reinterpret_cast<const sockaddr_in6&>(original).sin6_port
                            : reinterpret_cast<const sockaddr_in&>(original).sin_port);
    answer.ttl = message.hop_limit();
    for (cmsghdr* header = CMSG_FIRSTHDR(&message.header); header != nullptr;
         header = CMSG_NXTHDR(&message.header, header)) {
        const bool v4 = header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR;
        const bool v6 = header->cmsg_level == IPPROTO_IPV6 && header->cmsg_type == IPV6_RECVERR;
        if (!v4 && !v6) continue;
        const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header));
        const bool icmp = error->ee_origin == SO_EE_ORIGIN_ICMP;
        const bool icmp6 = error->ee_origin == SO_EE_ORIGIN_ICMP6;
        if (!icmp && !icmp6) continue;
        answer.offender = socket_address_text(SO_EE_OFFENDER(error));
        if (error->ee_type == (icmp ? kIcmpTimeExceeded : kIcmp6TimeExceeded))
            answer.kind = Answer::Kind::kHop;
        else if (error->ee_type == (icmp ? kIcmpUnreachable : kIcmp6Unreachable))
            answer.kind = Answer::Kind::kDestination;
    }
    return answer;
}

// Socket address of an address and a port.
socklen_t socket_address(const boost::asio::ip::address& address, std::uint16_t port,
                         sockaddr_storage& out) {
    const boost::asio::ip::udp::endpoint endpoint(address, port);
    std::memcpy(&out, endpoint.data(), endpoint.size());
    return static_cast<socklen_t>(endpoint.size());
}

}  // namespace

std::expected<RouteTracer, std::string> RouteTracer::create(
    const boost::asio::ip::address& destination) {
    const Descriptor probe(
        ::socket(destination.is_v6() ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (probe.get() < 0) return std::unexpected(system_text("socket"));
    sockaddr_storage target{};
    const socklen_t length = socket_address(destination, kFirstPort, target);
    // Connecting a datagram socket sends nothing: it asks the routing table for the source.
    if (::connect(probe.get(), reinterpret_cast<sockaddr*>(&target), length) != 0)
        return std::unexpected(system_text("connect"));
    sockaddr_storage local{};
    socklen_t local_length = sizeof local;
    if (::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&local), &local_length) != 0)
        return std::unexpected(system_text("getsockname"));
    boost::asio::ip::udp::endpoint source;
    std::memcpy(source.data(), &local, local_length);
    return RouteTracer(source.address(), destination);
}

std::expected<TraceReport, std::string> RouteTracer::trace() const {
    const bool ipv6 = destination_.is_v6();
    const Descriptor socket(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return std::unexpected(system_text("socket"));
    const int on = 1;
    const int level = ipv6 ? IPPROTO_IPV6 : IPPROTO_IP;
    if (::setsockopt(socket.get(), level, ipv6 ? IPV6_RECVERR : IP_RECVERR, &on, sizeof on) != 0 ||
        ::setsockopt(socket.get(), level, ipv6 ? IPV6_RECVHOPLIMIT : IP_RECVTTL, &on, sizeof on) !=
            0)
        return std::unexpected(system_text("setsockopt"));
    sockaddr_storage local{};
    const socklen_t local_length = socket_address(source_, 0, local);
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&local), local_length) != 0)
        return std::unexpected(system_text("bind"));

    TraceReport report;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + trace_timeout_;
    const std::array<unsigned char, kProbeSize> probe{};
    bool reached = false;
    for (unsigned ttl = 1; ttl <= max_hop_ && !reached && Clock::now() < deadline; ++ttl) {
        // Answers of earlier probes that came late are dropped (which also clears the socket's
        // pending error, so the send below does not fail with it).
        while (read_error_queue(socket.get()).kind != Answer::Kind::kNone) {
        }
        const int hops = static_cast<int>(ttl);
        if (::setsockopt(socket.get(), level, ipv6 ? IPV6_UNICAST_HOPS : IP_TTL, &hops,
                         sizeof hops) != 0)
            return std::unexpected(system_text("setsockopt"));
        const auto port = static_cast<std::uint16_t>(kFirstPort + ttl - 1);
        sockaddr_storage target{};
        const socklen_t length = socket_address(destination_, port, target);
        const Clock::time_point sent = Clock::now();
        if (::sendto(socket.get(), probe.data(), probe.size(), 0,
                     reinterpret_cast<sockaddr*>(&target), length) < 0)
            return std::unexpected(system_text("sendto"));
        const Clock::time_point wait_end = std::min(sent + receive_timeout_, deadline);
        for (Clock::time_point now = Clock::now(); now < wait_end; now = Clock::now()) {
            pollfd watched{socket.get(), POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait_end - now).count();
            if (::poll(&watched, 1, static_cast<int>(left)) <= 0) continue;
            const Answer answer = read_error_queue(socket.get());
            if (answer.kind == Answer::Kind::kNone) {
                // A datagram from the destination itself: it is reached.
                std::array<unsigned char, 512> reply{};
                if (::recv(socket.get(), reply.data(), reply.size(), MSG_DONTWAIT) >= 0) {
                    report.nodes.push_back({static_cast<std::uint8_t>(ttl),
                                            destination_.to_string(), std::nullopt,
                                            Clock::now() - sent});
                    reached = true;
                    break;
                }
                continue;
            }
            if (answer.port != port || answer.kind == Answer::Kind::kOther) continue;
            report.nodes.push_back(
                {static_cast<std::uint8_t>(ttl), answer.offender, answer.ttl, Clock::now() - sent});
            reached = answer.kind == Answer::Kind::kDestination;
            break;
        }
        if (send_rate_.count() > 0 && !reached) std::this_thread::sleep_for(send_rate_);
    }
    report.total = Clock::now() - start;
    return report;
}

}  // namespace name_lookup_addon
