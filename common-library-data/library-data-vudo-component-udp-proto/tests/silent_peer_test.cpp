// A UDP peer that never answers: the request fails within its caller's limit, the connection
// reaches its handshake time-out, fails requests at once, leaves the pool at the next close check
// and closes its socket; a later request makes a new connection from a new port.

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_client.hpp"
#include "web_test_peers.hpp"

namespace {

using testing::HasSubstr;
using vizuzaror_base::CrateResult;
using vizuzaror_future_running::ConstRunTimeNative;
using vizuzaror_future_running::CrossedAsyncSleep;
using vizuzaror_future_running::CrossedDuration;
using vudo_udp_proto::ConnectionH3Response;
using vudo_udp_proto::ConnectionLoopH3Client;
using vudo_udp_proto::ConnectionLoopH3PoolView;
using Clock = std::chrono::steady_clock;

// A bound UDP socket on 127.0.0.1 that nobody reads until the test asks who sent to it.
struct SilentPeer {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int port = 0;
    SilentPeer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(fd); }
    // The first datagram received, in hex (empty when none came within two seconds).
    std::string first_datagram_hex() {
        std::string hex;
        web_test_peers::wait_until(std::chrono::seconds(2), [&] {
            unsigned char buffer[65536];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            for (ssize_t i = 0; i < n; ++i) hex += fmt::format("{:02x}", buffer[i]);
            return n > 0;
        });
        return hex;
    }
    // The source ports of the datagrams received so far.
    std::set<int> senders() {
        std::set<int> ports;
        char buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                           &length) < 0)
                break;
            ports.insert(ntohs(from.sin_port));
        }
        return ports;
    }
};

CrateResult<ConnectionH3Response> get_within(const ConnectionLoopH3Client& client, std::string url,
                                             std::uint64_t millis) {
    return ConstRunTimeNative::block_on_future<ConnectionH3Response>(
        vizuzaror_base::box_future(CrossedAsyncSleep::time_out(
            client.request_method_get(std::move(url)), CrossedDuration::from_millis(millis))));
}

std::vector<ConnectionLoopH3PoolView> pool_of(const ConnectionLoopH3Client& client) {
    auto view = [](ConnectionLoopH3Client pool)
        -> vizuzaror_base::Task<CrateResult<std::vector<ConnectionLoopH3PoolView>>> {
        co_return co_await pool.pool_view();
    };
    return *ConstRunTimeNative::block_on_future<std::vector<ConnectionLoopH3PoolView>>(
        vizuzaror_base::box_future(view(client)));
}

bool udp_port_free(int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

TEST(SilentPeer, TheConnectionTimesOutLeavesThePoolAndALaterRequestUsesANewPort) {
    SilentPeer peer;
    const ConnectionLoopH3Client client = ConnectionLoopH3Client::default_client();
    const std::string url = "https://127.0.0.1:" + std::to_string(peer.port) + "/f";

    const auto asked = Clock::now();
    auto first = get_within(client, url, 1500);
    ASSERT_FALSE(first);
    EXPECT_THAT(first.error().compact(), HasSubstr("CrossedAsyncSleep time out for"));
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
    auto pool = pool_of(client);
    ASSERT_EQ(pool.size(), 1u);
    const int first_port = pool.front().m_local_address.port();

    // The handshake time-out (10 s) closes it; until the close check removes the entry, a
    // request on it fails at once.
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(15), [&] {
        auto now = pool_of(client);
        return now.empty() || now.front().m_closed;
    }));
    if (!pool_of(client).empty()) {
        const auto at = Clock::now();
        auto refused = get_within(client, url, 5000);
        ASSERT_FALSE(refused);
        EXPECT_THAT(refused.error().compact(), HasSubstr("connection closed: handshake time-out"));
        EXPECT_THAT(refused.error().compact(), HasSubstr("response receiver error"));
        EXPECT_LT(Clock::now() - at, std::chrono::seconds(1));
    }
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(10),
                                           [&] { return pool_of(client).empty(); }));
    EXPECT_TRUE(web_test_peers::wait_until(std::chrono::seconds(2),
                                           [&] { return udp_port_free(first_port); }));

    auto later = get_within(client, url, 500);
    ASSERT_FALSE(later);
    pool = pool_of(client);
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_NE(pool.front().m_local_address.port(), first_port);
    const std::set<int> senders = peer.senders();
    EXPECT_TRUE(senders.count(first_port));
    EXPECT_TRUE(senders.count(pool.front().m_local_address.port()));
}

// The descriptor of this process's UDP socket bound to the port, or -1.
int udp_socket_on_port(int port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename());
        int type = 0;
        socklen_t type_length = sizeof type;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_length) == 0 && type == SOCK_DGRAM &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port)
            return fd;
    }
    return -1;
}

TEST(SilentPeer, TheConnectionsSocketIsCloseOnExec) {
    SilentPeer peer;
    const ConnectionLoopH3Client client = ConnectionLoopH3Client::default_client();
    (void)get_within(client, "https://127.0.0.1:" + std::to_string(peer.port) + "/f", 200);
    const auto pool = pool_of(client);
    ASSERT_EQ(pool.size(), 1u);
    const int fd = udp_socket_on_port(pool.front().m_local_address.port());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
}

// The server name and ALPN of the first Initial, read by an outside decoder (RFC 9001 keys).
std::string initial_hello_of(const std::string& host) {
    SilentPeer peer;
    const ConnectionLoopH3Client client = ConnectionLoopH3Client::default_client();
    (void)get_within(client, "https://" + host + ":" + std::to_string(peer.port) + "/", 200);
    const std::string hex = peer.first_datagram_hex();
    web_test_peers::ScratchDirectory scratch;
    web_test_peers::write_file(scratch / "initial.hex", hex);
    return web_test_peers::shell(std::string("python3 ") + QUIC_INITIAL_SNI + " < " +
                                 scratch / "initial.hex");
}

TEST(SilentPeer, TheFirstInitialCarriesSniForANameOnlyAndAlpnH3) {
    EXPECT_EQ(initial_hello_of("localhost"), "sni=localhost alpn=h3\n");
    EXPECT_EQ(initial_hello_of("127.0.0.1"), "sni=none alpn=h3\n");
}

}  // namespace
