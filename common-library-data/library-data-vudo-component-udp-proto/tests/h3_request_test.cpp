/*
 * Builds requests from URL texts and checks either the error of the first step that fails or the
 * connection key, path and response sender of a good URL. Every test goes through one blocking
 * helper, whose result pairs the request with the receiver for its response. No server has to
 * listen, since a request is only made and not sent. The tests do need a name service in which
 * localhost gives 127.0.0.1. The ordering test reuses such requests just to obtain keys.
 */
#include "vudo_udp_proto/udp_replacing_client_system/h3_request.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using testing::HasSubstr;
using vudo_udp_proto::H3Request;

auto from_url(std::string url) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::pair<
        H3Request, vizuzaror_base::OneshotReceiver<vudo_udp_proto::ResponseReceiverItem>>>(
        vizuzaror_base::box_future(H3Request::from_url(std::move(url))));
}

TEST(H3Request, FailuresFollowTheOrderOfTheSteps) {
    struct Case {
        const char* url;
        const char* message;
    };
    // Each row checks one part of a message, so a URL appears twice where two parts matter. The
    // literal address with http gets past the address step and so reaches the scheme check. The
    // custom scheme has no default port, so it already fails at the address.
    const Case cases[] = {
        {"not a url", "h3_request.cpp:"},
        {"not a url", "url parse error: not a url"},
        {"https://no-such-host.invalid/f", "socket address error: "},
        // The address comes first: a wrong scheme with an unknown host is an address error.
        {"http://no-such-host.invalid/f", "socket address error: "},
        {"http://127.0.0.1/f", "only support https"},
        {"custom://127.0.0.1/f", "socket address error: "},
        {"custom://127.0.0.1/f", "No port number in the URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto made = from_url(c.url);
        ASSERT_FALSE(made);
        EXPECT_THAT(made.error().compact(), HasSubstr(c.message));
    }
}

TEST(H3Request, KeyAndPathOfLiteralsAndNames) {
    auto made = from_url("https://127.0.0.1:8443/dir/file.bin?token=a&b=2#part");
    ASSERT_TRUE(made) << made.error().compact();
    const H3Request& request = made->first;
    EXPECT_EQ(request.m_url, "https://127.0.0.1:8443/dir/file.bin?token=a&b=2#part");
    // The query belongs to the path that is requested, while the fragment after "#" is kept only
    // in the full URL.
    EXPECT_EQ(request.m_path, "/dir/file.bin?token=a&b=2");
    EXPECT_EQ(request.m_key.m_remote_socket_address.debug_text(), "127.0.0.1:8443");
    EXPECT_FALSE(request.m_key.m_domain);
    EXPECT_EQ(request.m_key.m_authority, "127.0.0.1:8443");
    EXPECT_EQ(request.m_key.m_scheme, "https");
    EXPECT_TRUE(request.m_response_sender);

    auto v6 = from_url("https://[::1]/x");
    ASSERT_TRUE(v6) << v6.error().compact();
    // Without a port in the URL the address gets 443, but the authority does not show it. The
    // brackets of the IPv6 literal stay in both.
    EXPECT_EQ(v6->first.m_key.m_remote_socket_address.debug_text(), "[::1]:443");
    EXPECT_EQ(v6->first.m_key.m_authority, "[::1]");
    EXPECT_FALSE(v6->first.m_key.m_domain);

    auto named = from_url("https://LOCALHOST:443");
    ASSERT_TRUE(named) << named.error().compact();
    // The host name is turned to lower case, so different spellings share one key. The default
    // port is left out of the authority even when written, and an empty path becomes "/".
    EXPECT_EQ(named->first.m_key.m_domain, "localhost");
    EXPECT_EQ(named->first.m_key.m_authority, "localhost");
    EXPECT_EQ(named->first.m_path, "/");
}

TEST(ConnectionH3Key, KeysOrderByAddressThenDomainThenAuthority) {
    auto v4 = from_url("https://127.0.0.1:9/");
    auto v4_named = from_url("https://localhost:9/");
    auto v4_other_port = from_url("https://127.0.0.1:10/");
    auto v6 = from_url("https://[::1]:9/");
    ASSERT_TRUE(v4 && v4_named && v4_other_port && v6);
    EXPECT_LT(v4->first.m_key, v4_named->first.m_key);  // no domain first
    // Ports compare as numbers: 9 comes before 10, where a comparison of texts would turn them
    // round.
    EXPECT_LT(v4->first.m_key, v4_other_port->first.m_key);
    EXPECT_LT(v4_other_port->first.m_key, v6->first.m_key);  // IPv4 before IPv6
    // The path is not part of the key, so requests for different files of one server can be
    // matched to the same connection.
    EXPECT_EQ(v4->first.m_key, from_url("https://127.0.0.1:9/other")->first.m_key);
    EXPECT_THAT(v4_named->first.m_key.debug_text(false),
                HasSubstr("ConnectionH3Key { m_remote_socket_address: 127.0.0.1:9, m_domain: "
                          "Some(\"localhost\"), m_authority: \"localhost:9\", m_scheme: "
                          "\"https\" }"));
}

}  // namespace
