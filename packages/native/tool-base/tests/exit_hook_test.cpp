// The exit hook across processes: run once by a signal, by exit or by a failure's exit path, the
// hook's status or the exit's, and the default action of an unarmed program.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>

#include "line_process.hpp"
#include "tool_process.hpp"

using test_support::LineProcess;
using tool_test::kTool;

namespace {

// Compares whole lines, so "hook left to the exit in progress" is not counted as "hook ran".
std::size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(ToolExitHook, TerminateTwiceRunsTheHookOnceAndEndsWithItsStatus) {
    // `--hook-waits` holds the hook at reading a line, so the second signal is certain to come
    // before the hook has ended.
    LineProcess tool({kTool, "arm", "--hook-status", "5", "--hook-waits"});
    // A signal sent before "armed" could meet the default action and kill the tool.
    ASSERT_EQ(tool.wait_line("armed"), "armed");
    tool.signal(SIGTERM);
    ASSERT_EQ(tool.wait_line("hook ran"), "hook ran");
    // The second terminate comes while the hook runs: recorded, it neither kills nor runs it again.
    tool.signal(SIGTERM);
    tool.send("go on");
    const int status = tool.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(count_of(tool.lines(), "hook ran"), 1u);
}

TEST(ToolExitHook, EachExitSignalRunsTheHook) {
    // The default action of each of these ends the process by signal, so a normal exit with 9 can
    // come only from the hook. 9 also differs from the tool's default hook status, 7.
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGALRM, SIGTERM}) {
        LineProcess tool({kTool, "arm", "--hook-status", "9"});
        ASSERT_EQ(tool.wait_line("armed"), "armed");
        tool.signal(signal);
        EXPECT_EQ(tool.wait_line("hook ran"), "hook ran") << signal;
        const int status = tool.wait_exit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9)
            << "signal " << signal << " status " << status;
    }
}

TEST(ToolExitHook, ExitAfterArmingRunsTheHookOnceAndKeepsItsStatus) {
    // Here the exit comes first and runs the hook. The hook's own `exitProcess(5)` then returns,
    // because an exit is already in progress; the third line is printed and the status stays 3.
    auto ended = tool_test::run_tool({"arm", "--hook-status", "5", "--then-exit", "3"});
    ASSERT_TRUE(ended.in_time);
    EXPECT_EQ(ended.exit_code(), 3);
    EXPECT_EQ(ended.out, "armed\nhook ran\nhook left to the exit in progress\n");
}

TEST(ToolExitHook, AFailuresExitAfterArmingRunsTheHookOnceAndKeepsTheFailuresStatus) {
    // The hook's status is 0 here, so a hook that replaced the status would turn a failure into
    // success.
    auto ended = tool_test::run_tool({"arm", "--hook-status", "0", "--then-fail", "1"});
    ASSERT_TRUE(ended.in_time);
    EXPECT_EQ(ended.exit_code(), 1);
    EXPECT_EQ(ended.out, "armed\nhook ran\nhook left to the exit in progress\n");
}

TEST(ToolExitHook, AnUnarmedProgramDiesByTheSignalsDefaultAction) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // `unarmed` never sets a hook, so the signals must keep their default action: the tool
        // ends by the signal itself and has no exit status.
        LineProcess tool({kTool, "unarmed"});
        ASSERT_EQ(tool.wait_line("ready"), "ready");
        tool.signal(signal);
        const int status = tool.wait_exit();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << signal << " status " << status;
    }
}
