// The datagram pump on real UDP sockets on 127.0.0.1: a connection's datagrams reach the peer,
// arrived datagrams are read batch after batch, an oversized one and a closed peer port are
// reported; and the pump's gathering and deadline rules.

#include "vudo_web_client/quic/quic_datagram_pump.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "vudo_web_client/quic/quic_config.hpp"

namespace {

using vudo_web_client::QuicAddress;
using vudo_web_client::QuicConfig;
using vudo_web_client::QuicConnection;
using vudo_web_client::QuicDatagramPump;

// A non-blocking UDP socket on a free 127.0.0.1 port, closed with the object.
struct PumpTestSocket {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    QuicAddress address;

    PumpTestSocket() {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
        address.m_length = sizeof address.m_storage;
        EXPECT_EQ(::getsockname(fd, address.addr(), &address.m_length), 0);
    }
    ~PumpTestSocket() { ::close(fd); }
    PumpTestSocket(const PumpTestSocket&) = delete;
    PumpTestSocket& operator=(const PumpTestSocket&) = delete;

    void send_to(const QuicAddress& to, std::size_t size) const {
        const std::vector<std::uint8_t> bytes(size, 0x40);
        ASSERT_EQ(::sendto(fd, bytes.data(), size, 0, to.addr(), to.m_length),
                  static_cast<ssize_t>(size));
    }
    // The next datagram's length, waiting up to a generous deadline; -1 when none came.
    ssize_t receive_one(std::vector<std::uint8_t>& into) const {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 10'000) != 1) return -1;
        into.resize(65536);
        return ::recv(fd, into.data(), into.size(), 0);
    }
};

std::unique_ptr<QuicConnection> pump_test_connection(const QuicAddress& local,
                                                     const QuicAddress& peer) {
    auto config = *QuicConfig::new_version(1);
    EXPECT_TRUE(config.set_application_protos({"h3"}));
    config.m_max_recv_udp_payload_size = QuicDatagramPump::kDatagramBytes;
    const std::uint8_t scid[20] = {7, 7, 7};
    auto made = QuicConnection::connect("localhost", scid, local, peer, config);
    EXPECT_TRUE(made);
    return made ? std::move(*made) : nullptr;
}

TEST(QuicDatagramPump, AFlushWritesTheConnectionsDatagramsToThePeer) {
    PumpTestSocket client;
    PumpTestSocket peer;
    auto quic = pump_test_connection(client.address, peer.address);
    ASSERT_TRUE(quic);
    QuicDatagramPump pump(QuicDatagramPump::PeerSocket::unconnected);
    const auto flushed = pump.flush(client.fd, *quic);
    EXPECT_FALSE(flushed.failed);
    EXPECT_EQ(flushed.os_error, 0);
    EXPECT_FALSE(pump.blocked());
    std::vector<std::uint8_t> datagram;
    const ssize_t length = peer.receive_one(datagram);
    // A client's Initial: a long header, padded to 1200 bytes at least.
    ASSERT_GE(length, 1200);
    EXPECT_EQ(datagram[0] & 0xc0, 0xc0);
    // Nothing else is due until the connection's timer: a second flush writes nothing.
    EXPECT_FALSE(pump.flush(client.fd, *quic).failed);
    pollfd watched{peer.fd, POLLIN, 0};
    EXPECT_EQ(::poll(&watched, 1, 0), 0);
}

TEST(QuicDatagramPump, AReceiveReadsEveryDatagramThatArrivedBatchAfterBatch) {
    struct Case {
        const char* what;
        std::size_t datagrams;
        std::size_t size;
        std::size_t oversized;
    };
    const Case cases[] = {
        {"nothing arrived", 0, 100, 0},
        {"one datagram", 1, 100, 0},
        {"one whole batch", QuicDatagramPump::kBatchDatagrams, 100, 0},
        {"more than two batches", 2 * QuicDatagramPump::kBatchDatagrams + 10, 100, 0},
        {"a datagram as large as a slot", 1, QuicDatagramPump::kDatagramBytes, 0},
        {"a datagram larger than a slot", 1, QuicDatagramPump::kDatagramBytes + 1,
         QuicDatagramPump::kDatagramBytes + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PumpTestSocket client;
        PumpTestSocket peer;
        QuicDatagramPump::prepare_socket(client.fd);
        auto quic = pump_test_connection(client.address, peer.address);
        ASSERT_TRUE(quic);
        // Loopback delivers within sendto: every datagram waits in the socket once sent.
        for (std::size_t i = 0; i < c.datagrams; ++i) peer.send_to(client.address, c.size);
        QuicDatagramPump pump(QuicDatagramPump::PeerSocket::unconnected);
        const auto received = pump.receive(client.fd, *quic, client.address);
        EXPECT_EQ(received.datagrams, c.datagrams);
        EXPECT_EQ(received.os_error, 0);
        EXPECT_EQ(received.oversized, c.oversized);
        EXPECT_FALSE(quic->is_closed());
        // The socket is empty afterwards.
        EXPECT_EQ(pump.receive(client.fd, *quic, client.address).datagrams, 0u);
    }
}

TEST(QuicDatagramPump, AClosedPeerPortIsReportedByTheNextReceive) {
    PumpTestSocket client;
    QuicAddress gone;
    {
        PumpTestSocket closed;
        gone = closed.address;
    }
    ASSERT_EQ(::connect(client.fd, gone.addr(), gone.m_length), 0);
    auto quic = pump_test_connection(client.address, gone);
    ASSERT_TRUE(quic);
    QuicDatagramPump pump(QuicDatagramPump::PeerSocket::connected);
    ASSERT_EQ(pump.flush(client.fd, *quic).os_error, 0);
    // The port unreachable answer comes back within the send on loopback; a poll waits for it
    // all the same.
    pollfd watched{client.fd, POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, 10'000), 1);
    const auto received = pump.receive(client.fd, *quic, client.address);
    EXPECT_EQ(received.datagrams, 0u);
    EXPECT_EQ(received.os_error, ECONNREFUSED);
}

TEST(QuicDatagramPump, GatheringFollowsAPassThatReadAndTheTimerIsSetOnlyEarlier) {
    using std::chrono::milliseconds;
    const auto now = QuicDatagramPump::Clock::now();
    QuicDatagramPump::Received none;
    QuicDatagramPump::Received some;
    some.datagrams = 3;
    EXPECT_FALSE(QuicDatagramPump::gather_due(none, now));
    EXPECT_EQ(QuicDatagramPump::gather_due(some, now), now + QuicDatagramPump::kGather);

    struct Step {
        const char* what;
        std::optional<QuicDatagramPump::Clock::time_point> due;
        QuicDatagramPump::Clock::time_point now;
        bool set;
    };
    const Step steps[] = {
        {"nothing due", std::nullopt, now, false},
        {"a first instant", now + milliseconds(50), now, true},
        {"a later instant", now + milliseconds(80), now, false},
        {"the same instant", now + milliseconds(50), now, false},
        {"an earlier instant", now + milliseconds(20), now, true},
        {"a later instant once the set one has passed", now + milliseconds(80),
         now + milliseconds(30), true},
    };
    QuicDatagramPump pump(QuicDatagramPump::PeerSocket::unconnected);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(pump.rearm(step.due, step.now), step.set);
    }
    // A fired timer is set again for any instant.
    pump.fired();
    EXPECT_TRUE(pump.rearm(now + milliseconds(500), now + milliseconds(30)));
}

}  // namespace
