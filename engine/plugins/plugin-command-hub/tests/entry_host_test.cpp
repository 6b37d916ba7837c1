// The command hub's small entries across the proxy stubs: command-hub-entry-host beside a copy of
// the plug-in, in a data root of its own, with the capture status setting of each case.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "test_process.hpp"

namespace {

test_support::ProcessOutput run_host(const std::string& scenario,
                                     const std::vector<std::string>& settings = {}) {
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      ("entry-" + scenario + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("VIDEO_CAPTURE_AUTHORIZATION_STATUS=", 0) != 0)
            env.emplace_back(*e);
    }
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    env.insert(env.end(), settings.begin(), settings.end());
    auto out =
        test_support::run_capture({ENTRY_HOST, "--scenario=" + scenario, "--log-level=info"}, &env);
    std::filesystem::remove_all(root);
    return out;
}

// True means stopped: never recorded gives false, a second record of 7 is no error, negative
// identifiers are kept like others, and a null out pointer is refused.
TEST(CommandHubEntries, StoppedClassSoundsAreRecordedOnceAndFound) {
    const auto run = run_host("sounds");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    std::string answers;
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
         at = end + 1) {
        const std::string line = run.out.substr(at, end - at);
        if (line.rfind("17_", 0) == 0) answers += line + "\n";
    }
    EXPECT_EQ(answers,
              "17_1 7: 0 not stopped\n"
              "17_0 7: 0\n"
              "17_0 7: 0\n"
              "17_1 7: 0 stopped\n"
              "17_1 8: 0 not stopped\n"
              "17_0 -3: 0\n"
              "17_1 -3: 0 stopped\n"
              "17_1 3: 0 not stopped\n"
              "17_1 null: -1\n");
    EXPECT_EQ(test_support::count_of(run.out, "sound id already stopped, not playable: true, "), 2u)
        << run.out;
    EXPECT_EQ(
        test_support::count_of(run.out, "sound id already stopped, not playable: true, ident: 7\n"),
        1u)
        << run.out;
    EXPECT_EQ(test_support::count_of(
                  run.out, "plugin_n_command_hub_17_1_class_sound_ident_playable error: "),
              1u)
        << run.out;
}

struct CaptureCase {
    std::string name;
    std::vector<std::string> settings;
    std::string answer;
    std::string status_log;
};

void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class CaptureAccess : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureAccess, NullIsRefusedAndOnlyAuthorizedGivesAccess) {
    const CaptureCase& c = GetParam();
    const auto run = run_host("capture", c.settings);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    EXPECT_NE(run.out.find("50_0 null stub: 0\n50_0 null: -15\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("50_0: 0 " + c.answer + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.status_log), std::string::npos) << run.out;
    // The null call queries nothing: one status line for the one query.
    EXPECT_EQ(test_support::count_of(run.out, "apple video access status"), 1u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CaptureAccess,
    testing::Values(CaptureCase{"Unset", {}, "access", "apple video access status: authorized\n"},
                    CaptureCase{"Authorized",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=3"},
                                "access",
                                "apple video access status: authorized\n"},
                    CaptureCase{"NotDetermined",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=0"},
                                "no access",
                                "apple video access status: notDetermined\n"},
                    CaptureCase{"Restricted",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=restricted"},
                                "no access",
                                "apple video access status: restricted\n"},
                    CaptureCase{"Denied",
                                {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=denied"},
                                "no access",
                                "apple video access status: denied\n"},
                    CaptureCase{
                        "Unreadable",
                        {"VIDEO_CAPTURE_AUTHORIZATION_STATUS=granted"},
                        "no access",
                        "apple video access status error: video capture authorization status "
                        "unreadable: granted"}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return info.param.name; });

TEST(CommandHubEntries, TheCrashEntryEndsTheCallerBySigill) {
    const auto run = run_host("crash");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status << "\n" << run.out;
    EXPECT_EQ(WTERMSIG(run.status), SIGILL);
    EXPECT_NE(run.out.find("10_7 calling\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("10_7 returned"), std::string::npos) << run.out;
}

}  // namespace
