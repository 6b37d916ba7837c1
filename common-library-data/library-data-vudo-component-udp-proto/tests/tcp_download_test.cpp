// The TCP download client, the stream writer, the progress notice and the console record, in the
// download probe's process, against Caddy's HTTP and HTTPS listeners and a fault server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/fault_server.hpp"
#include "support/fetch_probe_run.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "web_test_peers.hpp"

namespace {

using fault_server::FaultServer;
using fetch_probe_run::probe_argv;
using fetch_probe_run::run_argv;
using testing::HasSubstr;
using testing::Not;
using web_test_peers::CaddyServer;
using web_test_peers::ScratchDirectory;

class TcpDownload : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(caddy_.ready()) << caddy_.output();
        ASSERT_GT(faults_.port(), 0);
    }
    std::string http(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(caddy_.http_port()) + path;
    }
    std::string https(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(caddy_.https_port()) + path;
    }
    std::string www(const std::string& name) const { return caddy_.www() + "/" + name; }
    fetch_probe_run::ProbeOutcome record(const std::string& url,
                                         std::vector<std::string> settings = {},
                                         const std::string& target = "out/file.bin") {
        settings.insert(settings.end(), {"record", url, scratch_ / target});
        return run_argv(scratch_, probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(), settings));
    }
    // The probe's log files, all of them in one text.
    std::string logs() const {
        std::string all;
        const std::string root = scratch_ / "probe-root";
        if (!std::filesystem::exists(root)) return all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file()) all += web_test_peers::read_file(entry.path().string());
        return all;
    }

    ScratchDirectory scratch_;
    CaddyServer caddy_{scratch_};
    FaultServer faults_{scratch_};
};

TEST_F(TcpDownload, SizesAroundTheDiskBufferMatchSha256sumAndCountTheirWrites) {
    struct Case {
        const char* name;
        std::uint64_t bytes;
        int writes_low;
        int writes_high;
    };
    const Case cases[] = {
        {"empty.bin", 0, 1, 1},
        {"one.bin", 1, 2, 2},
        {"buffer.bin", 16ull << 20, 2, 2},
        {"buffer-plus-one.bin", (16ull << 20) + 1, 2, 3},
        {"hundred.bin", 100ull << 20, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_test_peers::make_file(www(c.name), c.bytes);
        auto probe = record(http(std::string("/") + c.name), {}, std::string("out/") + c.name);
        ASSERT_EQ(probe.exit_code, 0) << probe.output;
        EXPECT_THAT(probe.line("result"), HasSubstr("result ok size=" + std::to_string(c.bytes)));
        EXPECT_EQ(web_test_peers::sha256sum(scratch_ / (std::string("out/") + c.name)),
                  web_test_peers::sha256sum(www(c.name)));
        std::smatch counts;
        const std::string line = probe.line("counts");
        ASSERT_TRUE(std::regex_search(line, counts,
                                      std::regex(R"(stream_buffers=(\d+) disk_writes=(\d+))")));
        EXPECT_EQ(std::stoi(counts[1]) == 0, c.bytes == 0);
        EXPECT_GE(std::stoi(counts[2]), c.writes_low);
        EXPECT_LE(std::stoi(counts[2]), c.writes_high);
    }
}

TEST_F(TcpDownload, TheConsoleRecordEndsItsLogWithTheFinishedLine) {
    web_test_peers::make_file(www("setup.pkg"), 3 << 20);
    auto probe =
        run_argv(scratch_, probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(),
                                      {"console", http("/setup.pkg"), scratch_ / "out/setup.pkg"}));
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    const std::string log = logs();
    const std::size_t last = log.rfind("receive detail: ");
    ASSERT_NE(last, std::string::npos) << log;
    const std::string line = log.substr(last, log.find('\n', last) - last);
    EXPECT_TRUE(std::regex_match(
        line,
        std::regex(
            R"(receive detail: speed \[.*\]/s, duration .*, finished size: 3\.000 MB\(s\), )"
            R"(receive_count: +\d+, disk_io: +2, setup\.pkg, finished rate: 100\.00%, finished)")))
        << line;
    // The first line came at the start, with nothing received.
    EXPECT_THAT(log,
                HasSubstr("finished size: 0.000 MB(s), receive_count:        0, disk_io:    0, "
                          "setup.pkg, finished rate:   0.00%\n"));
}

TEST_F(TcpDownload, FaultsOfTheBodyFailAndTakeTheirCountBack) {
    struct Case {
        const char* what;
        std::string url;
        const char* expect;
    };
    const Case cases[] = {
        {"stall past the limit", faults_.url("/stall?bytes=1000&ms=3000&total=2000"),
         "buffer_max_wait_micro_sec, debug path: "},
        {"short of its length", faults_.url("/short?length=100000&send=40000"), "result error="},
        {"chunked body cut off", faults_.url("/chunked-cut"), "result error="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto probe = record(c.url, {"--probe-max-wait-us=1000000", "--probe-interval-us=100000"});
        ASSERT_EQ(probe.exit_code, 0) << probe.output;
        EXPECT_THAT(probe.after("result"), HasSubstr(c.expect));
        // The final notice reports the count taken back.
        EXPECT_THAT(probe.output, HasSubstr("notice bytes=0 size="));
        std::smatch last;
        ASSERT_TRUE(std::regex_search(probe.output, last,
                                      std::regex(R"(notice bytes=(\d+) size=\S+ last=1)")));
        EXPECT_EQ(last[1], "0");
    }
    // With the console record the failed body leaves no finished line.
    auto console =
        run_argv(scratch_, probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(),
                                      {"console", faults_.url("/short?length=100000&send=40000"),
                                       scratch_ / "out/short.bin"}));
    EXPECT_THAT(console.after("result"), HasSubstr("result error="));
    EXPECT_THAT(logs(), HasSubstr("finished rate:   0.00%, finished\n"));
    EXPECT_THAT(logs(), Not(HasSubstr("100.00%")));
    auto stall = record(faults_.url("/stall?bytes=1000&ms=3000&total=2000"),
                        {"--probe-max-wait-us=1000000"});
    EXPECT_THAT(stall.after("result"), HasSubstr("CrossedAsyncSleep time out for"));
    EXPECT_THAT(stall.after("result"), HasSubstr("time micro sec: 1000000"));
}

TEST_F(TcpDownload, ASteadyTrickleSucceedsWithANoticePerInterval) {
    auto probe = record(faults_.url("/trickle?chunk=1000&count=12&ms=100"),
                        {"--probe-max-wait-us=1000000", "--probe-interval-us=200000"});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    EXPECT_THAT(probe.line("result"), HasSubstr("result ok size=12000"));
    // One at the start with nothing, about one per 200 ms over 1.2 s, the last with is_last.
    EXPECT_THAT(probe.line("notice"), HasSubstr("notice bytes=0 size=12000 last=0"));
    std::size_t notices = 0;
    for (std::size_t at = 0; (at = probe.output.find("notice bytes=", at)) != std::string::npos;
         ++at)
        ++notices;
    EXPECT_GE(notices, 5u);
    EXPECT_LE(notices, 9u);
    EXPECT_THAT(probe.output, HasSubstr("notice bytes=12000 size=12000 last=1"));
}

TEST_F(TcpDownload, EachChunkWaitIsCountedFromItsOwnStart) {
    // Pieces 700 ms apart under a one-second limit: every wait is within it, the body is not.
    auto probe =
        record(faults_.url("/trickle?chunk=1000&count=4&ms=700"), {"--probe-max-wait-us=1000000"});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    EXPECT_THAT(probe.line("result"), HasSubstr("result ok size=4000"));
}

TEST_F(TcpDownload, HeaderPhaseFailuresAndAcceptedStatuses) {
    struct Case {
        std::string url;
        const char* expect;
    };
    const Case cases[] = {
        {faults_.url("/silent"), "tcp waiting for header error: "},
        {faults_.url("/status/404"), "tcp status error, header: "},
        {faults_.url("/status/204"), "result ok size=0"},
        {faults_.url("/status/206"), "result ok size=4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto probe = record(c.url, {"--probe-header-time-out-us=1000000"});
        ASSERT_EQ(probe.exit_code, 0) << probe.output;
        EXPECT_THAT(probe.after("result"), HasSubstr(c.expect));
    }
    auto silent = record(faults_.url("/silent"), {"--probe-header-time-out-us=1000000"});
    EXPECT_THAT(silent.after("result"), HasSubstr("CrossedAsyncSleep time out for"));
}

TEST_F(TcpDownload, TheProbeNeedsH3InTheFirstAltSvcAndReadsNoBody) {
    web_test_peers::write_file(www("f.txt"), "text");
    auto probe = [&](const std::string& url) {
        return run_argv(scratch_, probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(), {"probe", url}));
    };
    EXPECT_THAT(probe(https("/f.txt")).output, HasSubstr("probe ok"));
    struct Case {
        std::string query;
        const char* expect;
    };
    const Case cases[] = {
        {"", "web path not support h3: "},
        {"?v=H3%3D%22%3A443%22", "header value not has h3: "},
        {"?v=h3-29%3D%22%3A443%22", "probe ok"},
        {"?v=clear&v=h3%3D%22%3A443%22", "header value not has h3: "},
        {"?v=h3%3D%22%3A443%22&v=clear", "probe ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_THAT(probe(faults_.url("/alt-svc" + c.query)).output, HasSubstr(c.expect));
    }
    EXPECT_THAT(probe(faults_.url("/status/404")).output, HasSubstr("tcp status error, header: "));
    // A probe of a 64 MiB answer: the server could send no more than the socket buffers took
    // before the connection was closed.
    EXPECT_THAT(probe(faults_.url("/counted?mib=64")).output,
                HasSubstr("web path not support h3: "));
    std::string sent;
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(10), [&] {
        sent = web_test_peers::shell("curl -s " + faults_.url("/sent"));
        return sent.size() > 2 && sent.back() == '1';
    })) << sent;
    EXPECT_LT(std::stoull(sent), 16ull << 20) << sent;
}

TEST_F(TcpDownload, TheProbeOverHttp2EndsItsStreamWithItsAnswer) {
    // A body far larger than the windows: a stream left open would hold Caddy's handler, and its
    // log record, until the probe's process ends.
    web_test_peers::make_sparse_file(www("big.bin"), 256ull << 20);
    web_test_peers::ChildProcess probe =
        fetch_probe_run::start_probe(scratch_,
                                     probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(),
                                                {"--probe-stay=1", "probe", https("/big.bin")}),
                                     "stay.out");
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(30), [&] {
        return web_test_peers::read_file(scratch_ / "stay.out").find("probe ok") !=
               std::string::npos;
    })) << web_test_peers::read_file(scratch_ / "stay.out");
    // Caddy writes its record once the request's handler is done, with the process still there.
    const std::regex logged(R"re("proto":"HTTP/2.0"[^\n]*"uri":"/big.bin")re");
    EXPECT_TRUE(web_test_peers::wait_until(std::chrono::seconds(1), [&] {
        return std::regex_search(caddy_.access_log(), logged);
    })) << caddy_.access_log();
    EXPECT_TRUE(probe.running());
}

TEST_F(TcpDownload, NoSocketOfTheClientIsInheritedByAChild) {
    // The request waits on a server that never answers, its connection open.
    web_test_peers::ChildProcess probe = fetch_probe_run::start_probe(
        scratch_,
        probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(),
                   {"--probe-header-time-out-us=30000000", "record", faults_.url("/silent"),
                    scratch_ / "out/silent.bin"}),
        "silent.out");
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(10), [&] {
        return faults_.agents().find("at client tcp, ") != std::string::npos;
    })) << web_test_peers::read_file(scratch_ / "silent.out");
    const web_test_peers::ProcessSockets sockets = web_test_peers::process_sockets(probe.pid());
    // The connection and libcurl's wake-up pair at least.
    EXPECT_GE(sockets.held, 3);
    EXPECT_THAT(sockets.inherited, testing::IsEmpty());
}

TEST_F(TcpDownload, AReceiverSlowerThanSixSecondsGivesTheTimeOutRecord) {
    web_test_peers::write_file(www("f.txt"), "text");
    auto probe = record(http("/f.txt"), {"--probe-notice-delay-ms=7000"});
    ASSERT_EQ(probe.exit_code, 0) << probe.output;
    // The transfer is done first; its final notice waits 6 s, and the attempt keeps its result.
    EXPECT_THAT(probe.line("result"), HasSubstr("result ok size=4"));
    EXPECT_THAT(logs(), HasSubstr("CrossedAsyncSleep time out for 6"));
}

TEST_F(TcpDownload, BothUserAgentsReachTheServerAndTokensReachNoLogOrOutput) {
    web_test_peers::write_file(www("f.txt"), "text");
    const std::string token = "s3cretT0ken";
    // The URLs reach the probe in files: its command line is printed at its start.
    auto url_file = [&](const std::string& name, const std::string& url) {
        web_test_peers::write_file(scratch_ / name, url);
        return "@" + scratch_ / name;
    };
    auto plain = record(url_file("plain.url", faults_.url("/status/204?token=" + token)));
    auto agent = run_argv(
        scratch_,
        probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(),
                   {"--user-agent=probe-agent", "record",
                    url_file("agent.url", faults_.url("/status/404?token=" + token + "&n=1")),
                    scratch_ / "out/agent.bin"}));
    auto console = run_argv(
        scratch_, probe_argv(TCP_DOWNLOAD_PROBE, caddy_.root_ca(),
                             {"console", url_file("console.url", http("/f.txt?token=" + token)),
                              scratch_ / "out/c.bin"}));
    const std::string triple(vizuzaror_base::kTargetTriple);
    EXPECT_THAT(faults_.agents(), HasSubstr(" at client tcp, " + triple + ", "));
    EXPECT_THAT(faults_.agents(), HasSubstr("probe-agent,  at client tcp, " + triple + ", "));
    EXPECT_THAT(agent.after("result"), HasSubstr("token=<redacted>&n=<redacted>"));
    for (const auto* out : {&plain.output, &agent.output, &console.output})
        EXPECT_THAT(*out, Not(HasSubstr(token)));
    EXPECT_THAT(logs(), Not(HasSubstr(token)));
}

}  // namespace
