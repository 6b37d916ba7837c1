// The crash-reporter run: a process whose "crash-passer" argument holds a crash hands it to the
// report plug-in and waits, or only waits when reporting is disabled; a log-directory record, an
// unreadable value and no argument at all make ordinary runs that take their role.
#include <gtest/gtest.h>

#include "handoff_arguments.hpp"
#include "host_stage.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace {

using engine_host_e2e::all_fixtures;
using engine_host_e2e::all_fixtures_but;
using engine_host_e2e::crash_passer_argument;
using engine_host_e2e::HostStage;
using namespace vudo_crash_collection;

std::string crash_record_argument() {
    ExternCrashStructMacos crash;
    crash.task = 4711;
    crash.thread = 4712;
    crash.handler_thread = 4713;
    crash.exception = ExceptionInfo{4, 1, std::nullopt};
    return crash_passer_argument(
        PasserExtraInfoEnum::from_crash_info("/var/log/crash-this-4711-x.dmp", crash));
}

const std::string kReport = "fault_report_10_0_process_external_crash_context()";

struct ReporterCase {
    std::string name;
    std::vector<std::string> fixtures;
    std::vector<std::string> arguments;
    int exit_code;
    std::vector<std::string> calls;
    std::string record;
    std::string plan = {};
};

// Test names and failure texts show the case by its name.
void PrintTo(const ReporterCase& c, std::ostream* os) { *os << c.name; }

class CrashReporter : public ::testing::TestWithParam<ReporterCase> {};

TEST_P(CrashReporter, HandsTheCrashOnOrWaits) {
    const ReporterCase& c = GetParam();
    HostStage stage(c.fixtures);
    const auto run = stage.run(c.arguments, c.plan, std::chrono::seconds(30));
    EXPECT_EQ(run.exit_code(), c.exit_code) << run.out;
    EXPECT_EQ(stage.calls(run.pid), c.calls) << run.out;
    EXPECT_NE(run.out.find(c.record), std::string::npos) << run.out;
    // A reporter arms no crash capture and takes no role.
    EXPECT_EQ(run.out.find("initialize_crash_handler result"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("switch, continue"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    HandOffRecords, CrashReporter,
    ::testing::Values(
        ReporterCase{"CrashIsReported",
                     all_fixtures(),
                     {crash_record_argument(), "--process-category=WebClientServiceManager"},
                     0,
                     {kReport},
                     "DisableSentryCrashReport crash_report_disabled: false"},
        ReporterCase{"ReportingDisabled",
                     all_fixtures(),
                     {crash_record_argument(), "--feature-flag=DisableSentryCrashReport"},
                     0,
                     {},
                     "DisableSentryCrashReport crash_report_disabled: true"},
        // A report that failed ends the reporter with the entry's result, without the wait.
        ReporterCase{"ReportEntryFails",
                     all_fixtures(),
                     {crash_record_argument()},
                     253,
                     {kReport},
                     "DisableSentryCrashReport crash_report_disabled: false",
                     "fault_report_10_0_process_external_crash_context=return:-3"},
        ReporterCase{"ReportPlugInMissing",
                     all_fixtures_but("plugin-fault-report"),
                     {crash_record_argument()},
                     255,
                     {},
                     "DisableSentryCrashReport crash_report_disabled: false"}),
    [](const ::testing::TestParamInfo<ReporterCase>& info) { return info.param.name; });

// A log-directory record (the default's kind, here given on the command line), an unreadable
// value and no argument at all make ordinary runs: the verez-client role, whose only call is the
// face-mood hand-over, after crash capture is armed.
TEST(CrashReporter, OtherRecordsMakeOrdinaryRuns) {
    const std::vector<std::string> arguments[] = {
        {crash_passer_argument(PasserExtraInfoEnum::from_log_directory_path("/var/log/other"))},
        {"--crash-passer=not-hexadecimal"},
        {}};
    for (const auto& argument : arguments) {
        HostStage stage;
        std::vector<std::string> args = argument;
        args.push_back("--process-category=WebClientVerezClient");
        const auto run = stage.run(args, "", std::chrono::seconds(30));
        EXPECT_EQ(run.exit_code(), 0) << run.out;
        EXPECT_EQ(stage.calls(run.pid),
                  std::vector<std::string>{"face_mood_11_0_video_python_face_task(set)"})
            << run.out;
        EXPECT_NE(run.out.find("service_basic_export_10_06_initialize_crash_handler result: 0"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(
            run.out.find("ProtoClientInfo_ProtoClientType_WebClientVerezClient switch, return"),
            std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("crash_report_disabled"), std::string::npos) << run.out;
    }
}

}  // namespace
