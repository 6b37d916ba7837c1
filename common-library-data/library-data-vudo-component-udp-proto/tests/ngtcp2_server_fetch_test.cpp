// The own HTTP/3 client against ngtcp2's GnuTLS server with a CA of openssl's, in the fetch
// probe's process: certificate and name checks, and a server that dies mid-body.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/fetch_probe_run.hpp"
#include "web_test_peers.hpp"

namespace {

using fetch_probe_run::run_probe;
using testing::HasSubstr;
using web_test_peers::Clock;
using web_test_peers::Ngtcp2Server;
using web_test_peers::OpensslCa;
using web_test_peers::ScratchDirectory;

class Ngtcp2ServerFetch : public testing::Test {
  protected:
    void SetUp() override {
        // Has to exist before a test writes its files into it. If the CA could not be made, the
        // ASSERT in SetUp keeps the test body from running.
        std::filesystem::create_directories(htdocs_);
        ASSERT_TRUE(ca_.made);
    }
    std::string url(const std::string& host, int port, const std::string& path) const {
        return "https://" + host + ":" + std::to_string(port) + path;
    }

    // The order of these members matters: the two below are initialised from the directory, and it
    // is destroyed after them.
    ScratchDirectory scratch_;
    std::string htdocs_ = scratch_ / "htdocs";
    OpensslCa ca_ = OpensslCa::make(scratch_, "trusted");
};

TEST_F(Ngtcp2ServerFetch, AFetchOverTheIpLiteralAndTheNameWorks) {
    web_test_peers::make_file(htdocs_ + "/file.bin", 3'000'000);
    Ngtcp2Server server(scratch_, ca_, htdocs_);
    ASSERT_TRUE(server.ready());
    // One server is fetched under both names, so its certificate must be accepted for the address
    // as well as for the DNS name.
    auto probe = run_probe(scratch_, ca_.ca_pem,
                           {"fetch", url("127.0.0.1", server.port(), "/file.bin"),
                            url("localhost", server.port(), "/file.bin")});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    // The digest is taken from the served file on disk and compared with the one the probe
    // computes over the received bytes, so a body of the right length with wrong content fails.
    const std::string expected =
        "status_ok=true bytes=3000000 sha256=" + web_test_peers::sha256sum(htdocs_ + "/file.bin");
    EXPECT_THAT(probe.line("response 0"), HasSubstr(expected));
    EXPECT_THAT(probe.line("response 1"), HasSubstr(expected));
}

TEST_F(Ngtcp2ServerFetch, AnUntrustedCaOrAWrongNameFailsTheHandshakeBeforeAnyRequest) {
    web_test_peers::write_file(htdocs_ + "/f.txt", "text");
    const OpensslCa other = OpensslCa::make(scratch_, "other");
    const OpensslCa elsewhere =
        OpensslCa::make(scratch_, "elsewhere", "IP:127.0.0.2,DNS:other.test");
    ASSERT_TRUE(other.made && elsewhere.made);
    struct Case {
        const char* what;
        const OpensslCa* server_ca;
        std::string client_ca;
        const char* host;
    };
    const Case cases[] = {
        {"untrusted CA", &ca_, other.ca_pem, "127.0.0.1"},
        {"no extra CA", &ca_, "", "localhost"},
        {"wrong address", &elsewhere, elsewhere.ca_pem, "127.0.0.1"},
        {"wrong name", &elsewhere, elsewhere.ca_pem, "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ngtcp2Server server(scratch_, *c.server_ca, htdocs_);
        ASSERT_TRUE(server.ready());
        const auto start = Clock::now();
        auto probe =
            run_probe(scratch_, c.client_ca, {"fetch", url(c.host, server.port(), "/f.txt")});
        // A refused certificate has to end the fetch promptly. Waiting for the idle time-out would
        // take over 16 seconds.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        // The probe reports a failed fetch in its output line and still exits with 0, so the
        // failure is checked in the text.
        ASSERT_EQ(probe.exit_code, 0) << probe.output;
        const std::string line = probe.line("response 0");
        EXPECT_THAT(line,
                    HasSubstr("connection closed: handshake failed, certificate verify error"));
        EXPECT_THAT(line, HasSubstr("response receiver error"));
        // The probe prints "stream=" only once it has a response, so its absence shows that the
        // request got none.
        EXPECT_THAT(line, testing::Not(HasSubstr("stream=")));
    }
}

TEST_F(Ngtcp2ServerFetch, AServerKilledMidBodyFailsTheReaderWithinTheIdleTimeOut) {
    // 1ull << 30 is 1,073,741,824 bytes, the count that the last check of this test looks for.
    web_test_peers::make_sparse_file(htdocs_ + "/huge.bin", 1ull << 30);
    Ngtcp2Server server(scratch_, ca_, htdocs_);
    ASSERT_TRUE(server.ready());
    auto probe = fetch_probe_run::start_probe(
        scratch_,
        fetch_probe_run::probe_argv(ca_.ca_pem,
                                    {"hold", url("127.0.0.1", server.port(), "/huge.bin")}),
        "hold.out");
    // The server may be killed only after the first chunk has arrived. Earlier, the test could see
    // a failed request and not a broken body.
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(20), [&] {
        return web_test_peers::read_file(scratch_ / "hold.out").find("started") !=
               std::string::npos;
    }));
    server.kill_now();
    const auto killed = Clock::now();
    // The idle time-out (16.384 s) closes the connection, which fails the stream at once; the
    // close check then takes it out of the pool.
    ASSERT_EQ(probe.wait_exit(std::chrono::seconds(30)), 0);
    const auto took = Clock::now() - killed;
    // The upper limit is 22.384 seconds, the time-out plus six seconds of slack. The lower limit
    // shows that the client really waited for silence and did not learn of the end in some quicker
    // way.
    EXPECT_LT(took, std::chrono::milliseconds(16'384 + 6'000));
    EXPECT_GT(took, std::chrono::seconds(10));
    const std::string output = web_test_peers::read_file(scratch_ / "hold.out");
    EXPECT_THAT(output, HasSubstr("connection closed: idle time-out"));
    EXPECT_THAT(output, testing::Not(HasSubstr("held bytes=1073741824 error=\n")));
}

}  // namespace
