// The report plug-in's group-20 and group-21 entries, called through the loader by a host beside
// the real plug-in, against the crash-report service double on 127.0.0.1 named by the client
// TOML file, with a crash hand-off of the TOML kind swapped in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_report_test_support.hpp"
#include "report_service_double.hpp"

namespace {

using fault_report_test::HostRun;
using fault_report_test::kDsnKey;
using report_service_double::ReportServiceDouble;
using test_support::ScratchDirectory;

const std::string kHandOff = "step:handoff=crash:/var/log/app/crash-this-7-s.dmp:toml";

// A client TOML file whose DSN names the service, with one tag.
std::string write_client_toml(const ScratchDirectory& root, const ReportServiceDouble& service) {
    const std::string path = root / "client.toml";
    test_support::write_text(path,
                             "[m_sentry.m_tag]\nfrom_toml = \"yes\"\n[m_sentry.m_config]\n"
                             "m_dsn = \"" +
                                 service.dsn(kDsnKey) + "\"\n");
    return path;
}

HostRun run_host(const ScratchDirectory& root, const std::vector<std::string>& arguments) {
    auto run = fault_report_test::run_in_root(root, FAULT_REPORT_HOST, arguments);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    return run;
}

std::vector<std::string> stored_envelopes(const ScratchDirectory& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
        if (entry.is_regular_file() && entry.path().extension() == ".envelope")
            files.push_back(entry.path().string());
    return files;
}

// The key shows in none of the run's output and log files; only the service's auth headers
// carry it.
void expect_key_kept(const ScratchDirectory& root, const HostRun& run,
                     const ReportServiceDouble& service) {
    EXPECT_EQ(run.out.find(kDsnKey), std::string::npos) << run.out;
    EXPECT_EQ(fault_report_test::files_holding(fault_report_test::log_directory(root), kDsnKey),
              std::vector<std::string>{});
    for (const auto& request : service.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/41/envelope/");
        EXPECT_NE(request.header("X-Sentry-Auth").value_or("").find("sentry_key=" + kDsnKey),
                  std::string::npos);
        EXPECT_FALSE(request.header("Authorization").has_value());
        EXPECT_EQ(request.body.find(kDsnKey), std::string::npos);
    }
}

struct RoadCase {
    std::string name;
    std::string crash_flag;
    std::string session_end;
    std::string close_record;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class ReportClient : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ReportClient, StartCaptureCloseSendTheEventTheAttachmentAndTheSession) {
    const RoadCase& c = GetParam();
    const ScratchDirectory root;
    const ReportServiceDouble service(root / "service", "127.0.0.1");
    ASSERT_TRUE(service.running());
    const std::string attachment = root / "report-dmp-x.tar.gz";
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((i * 31 + 7) % 256);
    test_support::write_text(attachment, bytes);
    const HostRun run = run_host(
        root, {"--toml-config-path=" + write_client_toml(root, service), kHandOff, "step:70_3",
               "step:start=" + attachment, "step:capture=5:libplugin-x.so-dmp:dmp-crash\n\n{}\n",
               "step:close=" + c.crash_flag + ":15"});
    EXPECT_EQ(run.first("20_0"), "0") << run.out;
    EXPECT_EQ(run.first("20_1"), "0") << run.out;
    EXPECT_EQ(run.first("20_3"), "0") << run.out;

    const auto events = service.items("event");
    ASSERT_EQ(events.size(), 1u) << run.out;
    const auto event = events[0].json();
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["logger"], "libplugin-x.so-dmp");
    EXPECT_EQ(event["message"]["formatted"], "dmp-crash\n\n{}\n");
    EXPECT_TRUE(event["release"].get<std::string>().starts_with("release.fault_report_host:"));
    // The tags are those of the settings callback, in its order on the scope.
    nlohmann::json tags;
    for (const auto& line : run.all("tag")) {
        const std::size_t cut = line.find('=');
        tags[line.substr(0, cut)] = line.substr(cut + 1);
    }
    EXPECT_EQ(event["tags"], tags);
    EXPECT_EQ(event["tags"]["from_toml"], "yes");
    EXPECT_EQ(event["tags"]["z_crash_file_name"], "crash-this-7-s.dmp");
    const auto attachments = service.items("attachment");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].payload, bytes);
    const auto sessions = service.items("session");
    ASSERT_GE(sessions.size(), 1u);
    EXPECT_EQ(sessions.back().json()["status"], c.session_end);
    EXPECT_EQ(run.records_with("INFO", c.close_record).size(), 1u) << run.out;
    EXPECT_EQ(run.records_with("INFO", "sentry_flush result: 0, crashed: ").size(), 1u) << run.out;
    EXPECT_EQ(run.records_with("INFO", "start to capture event message: dmp-crash").size(), 1u);
    EXPECT_EQ(stored_envelopes(root), std::vector<std::string>{});
    expect_key_kept(root, run, service);
    // The client's own diagnostics reached the output, without the key.
    EXPECT_NE(run.out.find("[sentry] INFO sentry_init: dsn http://<redacted>@127.0.0.1:"),
              std::string::npos)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    CrashFlags, ReportClient,
    ::testing::Values(
        RoadCase{"Normal", "0", "exited", "sentry_close result: 0, crashed: false"},
        RoadCase{"Crashed", "1", "crashed", "sentry_crashed_close result: 0, crashed: true"},
        // Only the flag's low byte counts.
        RoadCase{"LowByteZero", "256", "exited", "sentry_close result: 0, crashed: false"},
        RoadCase{"LowByteSet", "513", "crashed", "sentry_crashed_close result: 0, crashed: true"}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

TEST(ReportClient, WhatTheServiceDidNotTakeStaysAndGoesAtTheNextStart) {
    const ScratchDirectory root;
    // The first run's event and session are answered 503, later POSTs 200.
    const ReportServiceDouble service(root / "service", "127.0.0.1", {"--post-plan", "503,503"});
    const std::string toml = write_client_toml(root, service);
    HostRun run = run_host(root, {"--toml-config-path=" + toml, kHandOff,
                                  "step:start=", "step:capture=4:l:kept", "step:close=0:5"});
    EXPECT_EQ(run.first("20_3"), "-1") << run.out;
    EXPECT_EQ(run.records_with("INFO", "sentry_flush result: 1, crashed: false").size(), 1u);
    const auto kept = stored_envelopes(root);
    ASSERT_EQ(kept.size(), 2u);
    for (const auto& file : kept)
        EXPECT_NE(file.find("/sentry-storage/"), std::string::npos) << file;

    run = run_host(root, {"--toml-config-path=" + toml, kHandOff, "step:start=", "step:close=0:5"});
    EXPECT_EQ(run.first("20_3"), "0") << run.out;
    EXPECT_EQ(stored_envelopes(root), std::vector<std::string>{});
    const auto events = service.items("event");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].payload, events[0].payload);
    EXPECT_EQ(events[1].json()["level"], "error");
    expect_key_kept(root, run, service);
}

TEST(ReportClient, ARateLimitDelaysTheSend) {
    const ScratchDirectory root;
    const ReportServiceDouble service(root / "service", "127.0.0.1",
                                      {"--post-plan", "429", "--retry-after", "1"});
    const HostRun run =
        run_host(root, {"--toml-config-path=" + write_client_toml(root, service), kHandOff,
                        "step:start=", "step:capture=2:l:limited", "step:close=0:15"});
    EXPECT_EQ(run.first("20_3"), "0") << run.out;
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_GE(requests[1].received_at - requests[0].received_at, 0.95);
}

TEST(ReportClient, LevelsAttachmentsAndTransactions) {
    const ScratchDirectory root;
    const ReportServiceDouble service(root / "service", "127.0.0.1");
    const HostRun run =
        run_host(root, {"--toml-config-path=" + write_client_toml(root, service), kHandOff,
                        "step:start=", "step:capture=0:l:zero", "step:capture=1:l:one",
                        "step:capture=6:l:six", "step:capture=5:l:five", "step:capture=2:l:two",
                        "step:capture=3:l:three", "step:capture=4:l:four", "step:transaction",
                        "step:null-handles", "step:close=0:15"});
    EXPECT_EQ(run.first("21"), "0 0 0 0") << run.out;
    EXPECT_EQ(run.first("21_null"), "-120 0") << run.out;
    std::vector<std::string> levels;
    for (const auto& event : service.items("event")) levels.push_back(event.json()["level"]);
    EXPECT_EQ(levels, (std::vector<std::string>{"debug", "debug", "debug", "fatal", "info",
                                                "warning", "error"}));
    // An empty path attaches nothing; an unsampled transaction is not sent.
    EXPECT_TRUE(service.items("attachment").empty());
    EXPECT_TRUE(service.items("transaction").empty());
    expect_key_kept(root, run, service);
}

TEST(ReportClient, AStartWhoseDsnCallbackFailsReturnsItsCodeAndSendsNothing) {
    const ScratchDirectory root;
    const ReportServiceDouble service(root / "service", "127.0.0.1");
    const HostRun run = run_host(
        root, {"--toml-config-path=" + write_client_toml(root, service), "step:handoff=empty",
               "step:start=", "step:capture=2:l:x", "step:close=0:1"});
    EXPECT_EQ(run.first("20_0"), "-1") << run.out;
    // The capture's tag callback fails as well; the close of a client never started fails.
    EXPECT_EQ(run.first("20_1"), "-1") << run.out;
    EXPECT_EQ(run.first("20_3"), "-1") << run.out;
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(run.records_with("INFO", "sentry_init result: ").empty()) << run.out;
}

TEST(ReportClient, TheStepsWithoutTheLibraryBesideTheCallerFail) {
    const auto result = fault_report_test::run_capture_both({SENTRY_CLOSURE_PROBE});
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("start ") || line.starts_with("event ") || line.starts_with("close "))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_NE(lines[0].find(", sentry start result error: -1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(", sentry event result error: -1"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(", sentry close result error: -1, state: SentryStructNone { "
                            "m_crash_event: false }]"),
              std::string::npos)
        << lines[2];
}

}  // namespace
