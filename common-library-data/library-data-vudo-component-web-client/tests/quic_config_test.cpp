/*
 * Checks what a QUIC configuration accepts and how a client connection starts from it. No socket
 * is opened: the addresses only label the path, and the first datagram is written into a local
 * buffer.
 */
#include "vudo_web_client/quic/quic_config.hpp"

#include <gtest/gtest.h>

#include <string>

#include "vudo_web_client/quic/quic_connection.hpp"

namespace {

using vudo_web_client::QuicAddress;
using vudo_web_client::QuicConfig;
using vudo_web_client::QuicConnection;

TEST(QuicConfig, OnlyVersionOneAndValidProtocolsAreTaken) {
    EXPECT_TRUE(QuicConfig::new_version(1));
    auto draft = QuicConfig::new_version(0xff00001d);
    ASSERT_FALSE(draft);
    EXPECT_EQ(draft.error().m_text, "unsupported QUIC version: 0xff00001d");
    auto config = *QuicConfig::new_version(1);
    // An ALPN name carries a one-byte length in the handshake, so 1 to 255 bytes fit: the empty
    // name and the one of 256 bytes fall just outside. A list without names is refused too.
    EXPECT_FALSE(config.set_application_protos({}));
    EXPECT_FALSE(config.set_application_protos({""}));
    EXPECT_FALSE(config.set_application_protos({std::string(256, 'a')}));
    EXPECT_TRUE(config.set_application_protos({"h3"}));
}

// Fills the generic address storage as IPv4. Port and address go in network byte order, and the
// length must be set along with them.
QuicAddress loopback(unsigned short port) {
    QuicAddress address;
    auto* in = reinterpret_cast<sockaddr_in*>(address.addr());
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.m_length = sizeof(sockaddr_in);
    return address;
}

TEST(QuicConnection, ANewConnectionHasItsFirstDatagramReadyAndAnExpiry) {
    auto config = *QuicConfig::new_version(1);
    ASSERT_TRUE(config.set_application_protos({"h3"}));
    // 20 bytes is the longest connection ID that QUIC version 1 allows; the bytes not listed are
    // zero.
    const std::uint8_t scid[20] = {1, 2, 3};
    auto connection =
        QuicConnection::connect("localhost", scid, loopback(40000), loopback(443), config);
    ASSERT_TRUE(connection) << connection.error().debug_text(false);
    EXPECT_FALSE((*connection)->is_closed());
    EXPECT_FALSE((*connection)->is_established());
    EXPECT_FALSE((*connection)->is_server());
    std::uint8_t out[4096];
    auto first = (*connection)->send(out);
    ASSERT_TRUE(first);
    // The outer result tells that sending did not fail, the inner optional that a datagram was
    // due.
    ASSERT_TRUE(*first);
    EXPECT_GE((*first)->first, 1200u);  // a client's Initial is padded
    EXPECT_EQ((*first)->second.m_to.debug_text(), "127.0.0.1:443");
    EXPECT_TRUE((*connection)->timeout_instant());
}

TEST(QuicConnection, AMissingCaFileFailsTheConnection) {
    auto config = *QuicConfig::new_version(1);
    ASSERT_TRUE(config.set_application_protos({"h3"}));
    // Setting the path reports nothing; the missing file shows only when connect builds the
    // connection.
    config.m_extra_ca_file = "/nonexistent/ca.pem";
    const std::uint8_t scid[20] = {};
    auto connection =
        QuicConnection::connect(std::nullopt, scid, loopback(40000), loopback(443), config);
    ASSERT_FALSE(connection);
    EXPECT_NE(connection.error().m_text.find("ca file error: /nonexistent/ca.pem"),
              std::string::npos);
}

}  // namespace
