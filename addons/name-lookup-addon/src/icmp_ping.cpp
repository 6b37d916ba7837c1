#include "name_lookup_addon/icmp_ping.hpp"

#include <arpa/inet.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <variant>
#include <vector>

#include "name_lookup_addon/datagram_message.hpp"
#include "node_object_field/addon_runtime.hpp"

namespace name_lookup_addon {

namespace {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;

// The reply wait's timer fired: what the timer's side of the wait for a reply gives.
struct ReplyWaitPassed {};

asio::awaitable<ReplyWaitPassed> reply_wait_passed(asio::steady_timer& reply_wait) {
    co_await reply_wait.async_wait(asio::use_awaitable);
    co_return ReplyWaitPassed{};
}

// Identifiers already bound by another series are drawn again, at most this often.
constexpr int kIdentifierAttempts = 16;

int open_echo_socket(bool ipv6) {
    return ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP));
}

std::uint16_t random_identifier() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint16_t>(
        std::uniform_int_distribution<unsigned>(0, 0xffff)(generator));
}

// A series' socket: bound to a fresh random identifier (the kernel delivers to it only the
// replies carrying it), reporting the reply's TTL or hop limit; -1 when it cannot be made.
int open_series_socket(bool ipv6) {
    const int descriptor = open_echo_socket(ipv6);
    if (descriptor < 0) return -1;
    const int on = 1;
    if (ipv6)
        ::setsockopt(descriptor, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof on);
    else
        ::setsockopt(descriptor, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    for (int attempt = 0; attempt < kIdentifierAttempts; ++attempt) {
        sockaddr_storage local{};
        socklen_t length = 0;
        if (ipv6) {
            auto& address = reinterpret_cast<sockaddr_in6&>(local);
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(random_identifier());
            length = sizeof address;
        } else {
            auto& address = reinterpret_cast<sockaddr_in&>(local);
            address.sin_family = AF_INET;
            address.sin_port = htons(random_identifier());
            length = sizeof address;
        }
        if (::bind(descriptor, reinterpret_cast<sockaddr*>(&local), length) == 0) return descriptor;
        if (errno != EADDRINUSE) break;
    }
    ::close(descriptor);
    return -1;
}

struct Reply {
    std::string source;
    Clock::duration round_trip{};
    std::optional<std::uint8_t> ttl;
};

// What one read of the socket gave.
enum class ReadState { kNothing, kOther, kMatched, kFailed };

// Reads one datagram without waiting: the echo reply to `sequence`, another datagram, nothing
// waiting, or a receive failure.
ReadState read_reply(int descriptor, bool ipv6, std::uint16_t sequence, Clock::time_point sent,
                     Reply& reply) {
    DatagramMessage message;
    const ssize_t got = message.receive(descriptor, 0);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::kNothing : ReadState::kFailed;
    const Clock::time_point arrived = Clock::now();
    const std::uint8_t reply_type = ipv6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
    const auto& data = message.data;
    if (got < 8 || data[0] != reply_type || ((data[6] << 8) | data[7]) != sequence)
        return ReadState::kOther;
    reply.round_trip = arrived - sent;
    reply.source = message.address_text();
    reply.ttl = message.hop_limit();
    return ReadState::kMatched;
}

// One probe: the request with the sequence number, then its reply within the time-out.
asio::awaitable<std::optional<Reply>> probe(asio::posix::stream_descriptor& socket,
                                            asio::steady_timer& reply_wait,
                                            const asio::ip::address& address, bool ipv6,
                                            std::uint16_t sequence) {
    std::array<unsigned char, 8 + kEchoPayloadSize> request{};
    request[0] = ipv6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    request[6] = static_cast<unsigned char>(sequence >> 8);
    request[7] = static_cast<unsigned char>(sequence & 0xff);
    sockaddr_storage target{};
    socklen_t length = 0;
    if (ipv6) {
        auto& to = reinterpret_cast<sockaddr_in6&>(target);
        to.sin6_family = AF_INET6;
        const auto bytes = address.to_v6().to_bytes();
        std::memcpy(&to.sin6_addr, bytes.data(), bytes.size());
        to.sin6_scope_id = address.to_v6().scope_id();
        length = sizeof to;
    } else {
        auto& to = reinterpret_cast<sockaddr_in&>(target);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address.to_v4().to_uint());
        length = sizeof to;
    }
    const Clock::time_point sent = Clock::now();
    if (::sendto(socket.native_handle(), request.data(), request.size(), 0,
                 reinterpret_cast<sockaddr*>(&target), length) < 0)
        co_return std::nullopt;
    const Clock::time_point deadline = sent + kEchoReplyTimeout;
    Reply reply;
    for (;;) {
        for (ReadState state = ReadState::kOther; state != ReadState::kNothing;) {
            state = read_reply(socket.native_handle(), ipv6, sequence, sent, reply);
            if (state == ReadState::kMatched && reply.round_trip <= kEchoReplyTimeout)
                co_return reply;
            if (state == ReadState::kMatched || state == ReadState::kFailed) co_return std::nullopt;
        }
        if (Clock::now() >= deadline) co_return std::nullopt;
        reply_wait.expires_at(deadline);
        const auto woken = co_await (
            socket.async_wait(asio::posix::stream_descriptor::wait_read, asio::use_awaitable) ||
            reply_wait_passed(reply_wait));
        if (std::holds_alternative<ReplyWaitPassed>(woken)) co_return std::nullopt;
    }
}

asio::awaitable<std::optional<EchoStatistics>> series(int descriptor, asio::ip::address address,
                                                      std::uint16_t count) {
    const auto executor = co_await asio::this_coro::executor;
    asio::posix::stream_descriptor socket(executor, descriptor);
    asio::steady_timer pacing(executor);
    asio::steady_timer reply_wait(executor);
    const bool ipv6 = address.is_v6();
    std::vector<Reply> replies;
    Clock::time_point tick = Clock::now();
    for (std::uint32_t sequence = 0; sequence < count; ++sequence) {
        pacing.expires_at(tick);
        co_await pacing.async_wait(asio::use_awaitable);
        tick += kEchoInterval;
        if (auto reply = co_await probe(socket, reply_wait, address, ipv6,
                                        static_cast<std::uint16_t>(sequence)))
            replies.push_back(std::move(*reply));
    }
    if (replies.empty()) co_return std::nullopt;
    EchoStatistics statistics;
    statistics.reply_address = replies.front().source;
    statistics.reply_ttl = replies.front().ttl;
    statistics.minimum = statistics.maximum = replies.front().round_trip;
    std::chrono::nanoseconds sum{};
    for (const Reply& reply : replies) {
        statistics.minimum =
            std::min<std::chrono::nanoseconds>(statistics.minimum, reply.round_trip);
        statistics.maximum =
            std::max<std::chrono::nanoseconds>(statistics.maximum, reply.round_trip);
        sum += reply.round_trip;
    }
    statistics.average = sum / static_cast<std::int64_t>(replies.size());
    statistics.loss =
        static_cast<double>(count - replies.size()) / static_cast<double>(count) * 100.0;
    co_return statistics;
}

}  // namespace

std::expected<IcmpClient, std::string> IcmpClient::create(bool ipv6) {
    const int descriptor = open_echo_socket(ipv6);
    if (descriptor < 0) return std::unexpected(std::system_category().message(errno));
    ::close(descriptor);
    return IcmpClient(ipv6);
}

void ping(const IcmpClient& client, const boost::asio::ip::address& address, std::uint16_t count,
          std::move_only_function<void(EchoOutcome)> done) {
    const int descriptor = count == 0 ? -1 : open_series_socket(client.ipv6());
    if (descriptor < 0 || address.is_v6() != client.ipv6()) {
        if (descriptor >= 0) ::close(descriptor);
        done(std::optional<EchoStatistics>());
        return;
    }
    asio::co_spawn(node_object_field::AddonRuntime::of_addon().context(),
                   series(descriptor, address, count),
                   [done = std::move(done)](std::exception_ptr failure,
                                            std::optional<EchoStatistics> statistics) mutable {
                       if (!failure) {
                           done(std::move(statistics));
                           return;
                       }
                       try {
                           std::rethrow_exception(failure);
                       } catch (const std::exception& error) {
                           done(std::unexpected(std::string(error.what())));
                       } catch (...) {
                           done(std::unexpected(std::string("unknown failure")));
                       }
                   });
}

}  // namespace name_lookup_addon
