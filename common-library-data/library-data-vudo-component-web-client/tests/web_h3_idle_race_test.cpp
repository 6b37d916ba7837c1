// The HTTP/3-only client against Caddy: a pooled connection whose idle time-out falls between the
// pool's choice of it and the request's send (web_h3_client_probe holds the runtime's workers
// across the time-out, so the race goes the same way every run).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "web_test_peers.hpp"

namespace {

using testing::HasSubstr;
using web_test_peers::CaddyServer;
using web_test_peers::ScratchDirectory;

TEST(WebH3IdleRace, ARequestItsConnectionClosedBeforeSendingGoesOnANewConnection) {
    ScratchDirectory scratch;
    CaddyServer caddy(scratch);
    ASSERT_TRUE(caddy.ready()) << caddy.output();
    web_test_peers::make_file(caddy.www() + "/small.bin", 100'000);
    const std::string url =
        "https://127.0.0.1:" + std::to_string(caddy.https_port()) + "/small.bin";
    web_test_peers::ChildProcess probe(
        {WEB_H3_CLIENT_PROBE, "--console-log=0", "--web-client-ca-file=" + caddy.root_ca(),
         "--web-client-h3-idle-time-out-ms=1000", "idle-race", url},
        scratch / "probe.out", {"VIRAV_DATA_ROOT=" + scratch / "probe-root"});
    const auto code = probe.wait_exit(std::chrono::seconds(60));
    const std::string output = web_test_peers::read_file(scratch / "probe.out");
    ASSERT_EQ(code, 0) << output;
    EXPECT_THAT(output, HasSubstr("first status=200 bytes=100000"));
    EXPECT_THAT(output, HasSubstr("second status=200 bytes=100000"));
    // Caddy saw each GET once, from two UDP ports: the second went on a new connection.
    const std::vector<std::string> ports = caddy.http3_request_ports();
    ASSERT_EQ(ports.size(), 2u) << caddy.access_log();
    EXPECT_NE(ports[0], ports[1]) << caddy.access_log();
}

}  // namespace
