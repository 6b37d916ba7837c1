// The own HTTP/3 client against Caddy over HTTP/3 on 127.0.0.1, in the fetch probe's process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "support/fetch_probe_run.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "web_test_peers.hpp"

namespace {

using fetch_probe_run::run_probe;
using testing::HasSubstr;
using web_test_peers::CaddyServer;
using web_test_peers::ScratchDirectory;

// Gives each test its own scratch directory and its own Caddy server, so the access log and the
// files under www hold nothing from another test.
class CaddyH3Fetch : public testing::Test {
  protected:
    // A fatal assertion here keeps the test body from running, and the server's output explains
    // why it did not start.
    void SetUp() override { ASSERT_TRUE(caddy_.ready()) << caddy_.output(); }
    std::string url(const std::string& host, const std::string& path) const {
        return "https://" + host + ":" + std::to_string(caddy_.https_port()) + path;
    }
    std::string www(const std::string& name) const { return caddy_.www() + "/" + name; }

    ScratchDirectory scratch_;
    // Must stay below scratch_, which its constructor uses: members are built in this order and
    // destroyed in reverse, so the directory outlives the server.
    CaddyServer caddy_{scratch_};
};

TEST_F(CaddyH3Fetch, HundredMebibytesMatchSha256sumAndTheQueryIsSentOverHttp3) {
    // 100 << 20 is 104857600, the byte count expected in the response line.
    web_test_peers::make_file(www("big.bin"), 100ull << 20);
    auto probe = run_probe(scratch_, caddy_.root_ca(),
                           {"fetch", url("127.0.0.1", "/big.bin?token=abc&n=1#fragment")});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    // The digest is computed from the file on disk, so a lost, repeated or reordered chunk fails
    // the test even when the length is right.
    EXPECT_THAT(probe.line("response 0"),
                HasSubstr("response 0 stream=0 status_ok=true bytes=104857600 sha256=" +
                          web_test_peers::sha256sum(www("big.bin")) + " chunks="));
    const std::string log = caddy_.access_log();
    EXPECT_THAT(log, HasSubstr(R"("proto":"HTTP/3.0","method":"GET")"));
    EXPECT_THAT(log, HasSubstr(R"("uri":"/big.bin?token=abc&n=1")"));
    // A fragment belongs to the client alone and must not reach the server, while the query must
    // arrive unchanged.
    EXPECT_THAT(log, testing::Not(HasSubstr("fragment")));
}

// The stream ids show the sharing: in QUIC, a client's bidirectional streams on one connection are
// numbered 0, 4, 8 and so on, so a second connection would start at 0 again.
TEST_F(CaddyH3Fetch, ThreeQueuedRequestsShareOneConnectionAndAreAnsweredInOrder) {
    web_test_peers::make_file(www("a.bin"), 300'000);
    web_test_peers::write_file(www("b.bin"), "short");
    auto probe = run_probe(scratch_, caddy_.root_ca(),
                           {"--user-agent=probe-agent", "fetch", url("localhost", "/a.bin"),
                            url("localhost", "/b.bin"), url("localhost", "/missing.bin")});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    EXPECT_THAT(probe.line("response 0"), HasSubstr("stream=0 status_ok=true bytes=300000"));
    EXPECT_THAT(probe.line("response 1"), HasSubstr("stream=4 status_ok=true bytes=5"));
    // The missing file is an answer with a failed status, not a failure of the run: the probe
    // still exits with 0.
    EXPECT_THAT(probe.line("response 2"), HasSubstr("stream=8 status_ok=false bytes=0"));
    EXPECT_THAT(probe.line("pool "), HasSubstr("pool 1 "));
    // The agent: the setting and ", ", the client's part, the target triple and the build stamp.
    EXPECT_THAT(caddy_.access_log(),
                HasSubstr(R"("User-Agent":["probe-agent,  at client udp replaced, )" +
                          std::string(vizuzaror_base::kTargetTriple) + ", "));
}

// Both names lead to the same server and port, so this pins down that connections are kept apart
// by host name and not by resolved address.
TEST_F(CaddyH3Fetch, TwoNamesForOneAddressGetTwoConnections) {
    web_test_peers::write_file(www("f.txt"), "text");
    auto probe = run_probe(scratch_, caddy_.root_ca(),
                           {"fetch", url("localhost", "/f.txt"), url("127.0.0.1", "/f.txt")});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    EXPECT_THAT(probe.line("response 0"), HasSubstr("status_ok=true bytes=4"));
    EXPECT_THAT(probe.line("response 1"), HasSubstr("status_ok=true bytes=4"));
    const std::string pool = probe.line("pool ");
    std::smatch ports;
    // The captures are read after this check, so it has to be fatal; a pool of any other size does
    // not match.
    ASSERT_TRUE(std::regex_search(pool, ports, std::regex(R"(pool 2 ports=(\d+),(\d+))"))) << pool;
    EXPECT_NE(ports[1], ports[2]);
    const std::string log = caddy_.access_log();
    const std::string port = std::to_string(caddy_.https_port());
    // The host field proves that each request kept the name from its own URL.
    EXPECT_THAT(log, HasSubstr(R"("host":"localhost:)" + port + R"(","uri":"/f.txt")"));
    EXPECT_THAT(log, HasSubstr(R"("host":"127.0.0.1:)" + port + R"(","uri":"/f.txt")"));
}

TEST_F(CaddyH3Fetch, ThirtyTwoConcurrentRequestsOnOnePool) {
    web_test_peers::make_file(www("part.bin"), 256 * 1024);
    const std::string digest = web_test_peers::sha256sum(www("part.bin"));
    std::vector<std::string> words = {"fetch"};
    // A different query for each request makes the URLs distinct while the same file is served.
    for (int i = 0; i < 32; ++i)
        words.push_back(url("127.0.0.1", "/part.bin?i=" + std::to_string(i)));
    auto probe = run_probe(scratch_, caddy_.root_ca(), words);
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    // The space after the number keeps "response 1 " from also fitting "response 10". Stream ids
    // run from 0 to 4 * 31 = 124, all on one connection.
    for (int i = 0; i < 32; ++i)
        EXPECT_THAT(probe.line("response " + std::to_string(i) + " "),
                    HasSubstr("stream=" + std::to_string(4 * i) +
                              " status_ok=true bytes=262144 sha256=" + digest));
    EXPECT_THAT(probe.line("pool "), HasSubstr("pool 1 "));
}

// Checks flow control from both sides: an unread body must not pile up in memory, and it must not
// hold up another stream either.
TEST_F(CaddyH3Fetch, ASlowReaderHoldsAFewWindowsWhileAnotherStreamCompletesPromptly) {
    // Sparse, so 1 GiB is offered without writing that much to disk.
    web_test_peers::make_sparse_file(www("huge.bin"), 1ull << 30);
    web_test_peers::make_file(www("small.bin"), 16ull << 20);
    auto probe = run_probe(scratch_, caddy_.root_ca(),
                           {"slow", url("127.0.0.1", "/huge.bin"), url("127.0.0.1", "/small.bin")});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    std::smatch small;
    const std::string small_line = probe.line("small ");
    // The closing "error=$" matches only an empty error text, so a body that ended with an error
    // fails here. 16777216 is 16 << 20, the full size of the small file.
    ASSERT_TRUE(std::regex_search(
        small_line, small, std::regex(R"(small bytes=16777216 sha256=(\w+) ms=(\d+) error=$)")))
        << small_line;
    EXPECT_EQ(small[1], web_test_peers::sha256sum(www("small.bin")));
    // Forty chunks take four seconds: the small body is done well before.
    EXPECT_LT(std::stoi(small[2]), 3500);
    std::smatch big;
    const std::string big_line = probe.line("big ");
    ASSERT_TRUE(std::regex_search(
        big_line, big, std::regex(R"(big bytes=(\d+) rss_before_kib=(\d+) rss_after_kib=(\d+))")))
        << big_line;
    // Without this, a slow stream that received nothing would pass the memory check below.
    EXPECT_GT(std::stoull(big[1]), 0u);
    // The slow stream holds at most its window (1 MiB) in the queue, a chunk in the reader; the
    // small body passed through in chunks. 1 GiB would be far beyond. (The sanitizers keep freed
    // memory in quarantine, so their resident sizes say nothing here.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(std::stoll(big[3]) - std::stoll(big[2]), 24 * 1024) << big_line;
#endif
}

}  // namespace
