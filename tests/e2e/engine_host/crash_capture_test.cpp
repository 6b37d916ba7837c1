// A crash in a plug-in of an armed engine-host: the crash capture library writes the minidump in
// the log directory and starts engine-host beside it twice as the reporter, and each reporter
// hands the crash to the report plug-in.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>

#include "host_stage.hpp"

namespace {

using engine_host_e2e::HostStage;
using engine_host_e2e::read_file;

std::vector<std::string> files_matching(const std::filesystem::path& dir, const std::regex& name) {
    std::vector<std::string> found;
    if (!std::filesystem::exists(dir)) return found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), name))
            found.push_back(entry.path().string());
    return found;
}

struct CrashCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string plan;
};

// Test names and failure texts show the case by its name.
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class CrashCapture : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashCapture, DumpsAndStartsTheReporterTwice) {
    const CrashCase& c = GetParam();
    HostStage stage;
    const auto run = stage.run(c.arguments, c.plan, std::chrono::seconds(120));
    ASSERT_EQ(run.signal(), SIGILL) << run.out;
    EXPECT_NE(run.out.find("service_basic_export_10_06_initialize_crash_handler result: 0"),
              std::string::npos)
        << run.out;

    const auto log_directory = stage.log_directory("host-test");
    const auto dumps = files_matching(
        log_directory, std::regex("crash-this-" + std::to_string(run.pid) + "-.*\\.dmp"));
    ASSERT_EQ(dumps.size(), 1u) << run.out;
    EXPECT_EQ(read_file(dumps[0]).substr(0, 4), "MDMP");
    // The crash records are in the crashed process's own log file.
    const auto own_logs = files_matching(
        log_directory,
        std::regex("exec\\.engine-host\\." + std::to_string(run.pid) + "\\.log\\..*\\.txt"));
    ASSERT_EQ(own_logs.size(), 1u);
    const std::string own_log = read_file(own_logs[0]);
    EXPECT_NE(own_log.find("crash info: handle process id: " + std::to_string(run.pid)),
              std::string::npos)
        << own_log;
    EXPECT_NE(own_log.find(", dump file save to: " + dumps[0] + "\n"), std::string::npos)
        << own_log;

    // Two reporter processes, one after the other, each handing the crash on once.
    const auto by_process = stage.calls_by_process();
    std::vector<std::string> reporters;
    for (const auto& [pid, calls] : by_process) {
        if (pid == std::to_string(run.pid)) continue;
        EXPECT_EQ(calls,
                  std::vector<std::string>{"fault_report_10_0_process_external_crash_context()"})
            << pid;
        reporters.push_back(pid);
    }
    ASSERT_EQ(reporters.size(), 2u) << run.out;
    // Each reporter logs in the crashed process's log directory, and writes to its output.
    for (const auto& pid : reporters) {
        const auto logs = files_matching(
            log_directory, std::regex("exec\\.engine-host\\." + pid + "\\.log\\..*\\.txt"));
        ASSERT_EQ(logs.size(), 1u) << pid;
        EXPECT_NE(read_file(logs[0]).find("DisableSentryCrashReport crash_report_disabled: false"),
                  std::string::npos)
            << pid;
    }
    EXPECT_EQ(
        engine_host_e2e::count_of(run.out, "DisableSentryCrashReport crash_report_disabled: false"),
        2u)
        << run.out;
}

// A reporter whose report failed exits non-zero and the crash counts as not handled; the other
// destination's reporter still runs.
TEST(CrashCaptureReport, FailedReportIsNotHandled) {
    HostStage stage;
    const auto run = stage.run({"--feature-flag=LiveServiceMustCrash"},
                               "command_hub_10_7_must_crash=trap;fault_report_10_0_process_"
                               "external_crash_context=return:1",
                               std::chrono::seconds(120));
    ASSERT_EQ(run.signal(), SIGILL) << run.out;
    const auto by_process = stage.calls_by_process();
    EXPECT_EQ(by_process.size(), 3u) << run.out;
    EXPECT_EQ(engine_host_e2e::count_of(run.out, "crash_closure error: "), 2u) << run.out;
    EXPECT_NE(run.out.find("exit error: ExitStatus(unix_wait_status(256))"), std::string::npos)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashCapture,
    ::testing::Values(
        CrashCase{"MustCrashFeature",
                  {"--feature-flag=LiveServiceMustCrash"},
                  "command_hub_10_7_must_crash=trap"},
        CrashCase{"CrashInTheRenderLoop", {}, "window_pump_40_3_manager_block_local_render=trap"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

}  // namespace
