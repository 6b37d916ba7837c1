#include "vudo_system_info/system_process_watcher.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "system_info_test_support.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"
#include "vudo_async_process/process_command.hpp"

namespace {

using namespace vudo_system_info;
using namespace vudo_async_process;
using system_test::run;

ProcessChild start(const std::string& program, const std::string& argument) {
    auto child = ProcessCommand(program).arg(argument).kill_on_drop(true).spawn();
    EXPECT_TRUE(child.has_value());
    return std::move(*child);
}

std::string error_text(const vizuzaror_base::CrateResult<void>& result) {
    return result ? std::string() : result.error().detailed();
}

TEST(SystemCoreWrapper, EveryLibraryOfTheProcessSharesOneHandle) {
    EXPECT_EQ(SystemCoreWrapper::once_default_system_core(),
              SystemCoreWrapper::once_default_system_core());
}

TEST(SystemCoreWrapper, TheNameOfAReplacedExecutableStaysItsName) {
    const auto directory = vizuzaror_base::ContextAutoDropDirectory::create(
        std::filesystem::temp_directory_path().string());
    const std::string copy = directory->path() + "/watched-sleeper";
    std::filesystem::copy_file("/bin/sleep", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    ProcessChild child = start(copy, "30");
    const auto core = SystemCoreWrapper::once_default_system_core();
    EXPECT_EQ(run(SystemCoreWrapper::process_exec_name_from_id(core, *child.id())),
              "watched-sleeper");
    // An update replaces the file: the running program is still the same one.
    std::filesystem::remove(copy);
    EXPECT_EQ(run(SystemCoreWrapper::process_exec_name_from_id(core, *child.id())),
              "watched-sleeper");
}

std::int64_t unix_micros_now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The identity checks that keep a recorded identifier from ending a process that took it later.
TEST(SystemCoreWrapper, KillsOnlyAProcessOfTheExpectedProgramStartedNoLaterThanExpected) {
    const auto core = SystemCoreWrapper::once_default_system_core();
    struct Case {
        std::string exec_name;
        std::int64_t bound_from_now_micros;
        KillProgramOutcome outcome;
    };
    for (const Case& c : {Case{"sleep", 60'000'000, KillProgramOutcome::Signalled},
                          Case{"engine-host", 60'000'000, KillProgramOutcome::OtherExecutable},
                          Case{"sleep", -3'600'000'000, KillProgramOutcome::StartedLater}}) {
        ProcessChild child = start("sleep", "30");
        const auto outcome = run(SystemCoreWrapper::kill_program_with_id(
            core, *child.id(), {c.exec_name, unix_micros_now() + c.bound_from_now_micros}));
        ASSERT_TRUE(outcome.has_value()) << outcome.error().detailed();
        EXPECT_EQ(*outcome, c.outcome) << c.exec_name;
        if (c.outcome == KillProgramOutcome::Signalled) {
            const auto status = run(child.wait());
            ASSERT_TRUE(status.has_value());
            // The terminate signal ends it; the kill right after it finds it ending already.
            EXPECT_EQ(status->signal(), SIGTERM);
        } else {
            EXPECT_FALSE(child.try_wait()->has_value()) << c.exec_name;
        }
    }
    ProcessChild ended = start("true", "");
    const std::uint32_t id = *ended.id();
    ASSERT_TRUE(run(ended.wait()).has_value());
    const auto gone = run(SystemCoreWrapper::kill_program_with_id(core, id, {"true", 0}));
    ASSERT_FALSE(gone.has_value());
    EXPECT_NE(gone.error().detailed().find("process not found: " + std::to_string(id)),
              std::string::npos);
}

TEST(TargetProcess, AComparisonPassesWhileTheNameStaysAndFailsWhenItDiffersOrCannotBeRead) {
    ProcessChild child = start("sleep", "30");
    auto target = run(TargetProcess::from_watching_process_id(*child.id()));
    ASSERT_TRUE(target.has_value()) << target.error().detailed();
    EXPECT_EQ(target->m_process_exec_name, "sleep");
    EXPECT_EQ(error_text(run(target->watch_once())), "");

    TargetProcess renamed = *target;
    renamed.m_process_exec_name = " engine-host ";
    const std::string changed = error_text(run(renamed.watch_once()));
    EXPECT_NE(changed.find("process name changed, so exit: src: engine-host, current: sleep"),
              std::string::npos)
        << changed;

    // Killed but not yet reaped: the process is still listed, but its executable is gone.
    ASSERT_TRUE(child.start_kill().has_value());
    ASSERT_TRUE(system_test::wait_until(
        [&] { return !std::filesystem::exists("/proc/" + std::to_string(*child.id()) + "/exe"); },
        std::chrono::seconds(20)));
    const std::string zombie = error_text(run(target->watch_once()));
    EXPECT_NE(zombie.find("process executable unreadable, id: "), std::string::npos) << zombie;
    EXPECT_NE(zombie.find("Option<String> value_unwrap_position is empty"), std::string::npos);

    const std::uint32_t id = *child.id();
    ASSERT_TRUE(run(child.wait()).has_value());
    const std::string gone = error_text(run(target->watch_once()));
    EXPECT_NE(gone.find("process not found, id: " + std::to_string(id)), std::string::npos) << gone;
    EXPECT_NE(gone.find("Option<ProcessEntry> value_unwrap_position is empty"), std::string::npos);
}

TEST(SystemProcessWatcher, RefusesItsOwnProcessAndAProcessThatDoesNotExist) {
    const std::uint32_t own = vizuzaror_base::CrossedProcess::process_id();
    const std::string self =
        error_text(run(SystemProcessWatcher::kill_self_from_watching_process_id(own)));
    EXPECT_NE(self.find("should not watching self process: " + std::to_string(own)),
              std::string::npos)
        << self;

    ProcessChild child = start("true", "x");
    const std::uint32_t finished = *child.id();
    ASSERT_TRUE(run(child.wait()).has_value());
    const std::string missing =
        error_text(run(SystemProcessWatcher::kill_self_from_watching_process_id(finished)));
    EXPECT_NE(missing.find("process not found, id: " + std::to_string(finished)), std::string::npos)
        << missing;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The output of the probe's "entry" mode with the arguments, standard output and error together.
std::string entry_output(const std::vector<std::string>& arguments) {
    const auto root = vizuzaror_base::ContextAutoDropDirectory::create(
        std::filesystem::temp_directory_path().string());
    ProcessCommand command(WATCHDOG_PROBE);
    command.arg("entry").arg("--rooting-directory=" + root->path());
    for (const auto& argument : arguments) command.arg(argument);
    command.std_out(StdioSetting::Piped).std_err(StdioSetting::Piped).kill_on_drop(true);
    auto probe = command.spawn();
    EXPECT_TRUE(probe.has_value());
    // Both streams are read to their end: a pipe closed early would end the probe with SIGPIPE
    // at its next write.
    std::string output = run(system_test::read_until(*probe->take_std_out(), "\x01"));
    output += run(system_test::read_until(*probe->take_std_err(), "\x01"));
    const auto status = run(probe->wait());
    EXPECT_EQ(status->code(), 0) << status->debug_text(false) << "\n" << output;
    return output;
}

TEST(SystemProcessWatcher, TheRolesEntryWatchesTheProcessOfTheSettingOrNone) {
    const std::string unset = entry_output({});
    EXPECT_NE(unset.find("target process from_console_input error, not watch, "), std::string::npos)
        << unset;
    // Logged by the watch loop, again by the task that ran the watchdog job, and by the final
    // wait when its drain takes that task before it has left the center.
    const std::size_t logged = occurrences(unset, "should not watching self process: ");
    EXPECT_GE(logged, 2u) << unset;
    EXPECT_LE(logged, 3u) << unset;
    EXPECT_NE(unset.find("tasks finished"), std::string::npos) << "the process goes on";

    ProcessChild child = start("true", "x");
    const std::uint32_t finished = *child.id();
    ASSERT_TRUE(run(child.wait()).has_value());
    const std::string gone =
        entry_output({"--target-watching-process-id=" + std::to_string(finished)});
    EXPECT_NE(gone.find("process not found, id: " + std::to_string(finished)), std::string::npos)
        << gone;
    EXPECT_NE(gone.find("tasks finished"), std::string::npos);
}

// A watchdog probe on the process, with its two output streams.
struct Watcher {
    ProcessChild child;
    std::uint32_t id = 0;
    ChildOutputPipe out;
    ChildOutputPipe err;
};

Watcher start_watcher(std::uint32_t watched, const std::string& log_level) {
    ProcessCommand command(WATCHDOG_PROBE);
    command.arg(std::to_string(watched))
        .arg("--log-level=" + log_level)
        .std_out(StdioSetting::Piped)
        .std_err(StdioSetting::Piped)
        .kill_on_drop(true);
    auto child = command.spawn();
    EXPECT_TRUE(child.has_value());
    const std::uint32_t id = *child->id();
    auto out = child->take_std_out();
    auto err = child->take_std_err();
    return Watcher{std::move(*child), id, std::move(*out), std::move(*err)};
}

// The one slow test: the first comparison comes 15 seconds after the first reading. One watcher
// logs, the other runs with logging off; both end with status 0.
TEST(SystemProcessWatcher, AWatchingProcessExitsWithZeroSoonAfterTheWatchedOneIsKilled) {
    ProcessChild watched = start("sleep", "600");
    Watcher logging = start_watcher(*watched.id(), "debug");
    Watcher silent = start_watcher(*watched.id(), "off");
    std::string log = run(system_test::read_until(logging.out, "watching sleep\n"));
    EXPECT_NE(log.find("watching sleep\n"), std::string::npos) << log;
    std::string quiet = run(system_test::read_until(silent.out, "watching sleep\n"));
    EXPECT_NE(quiet.find("watching sleep\n"), std::string::npos) << quiet;

    ASSERT_TRUE(watched.start_kill().has_value());
    const auto killed_at = std::chrono::steady_clock::now();
    for (Watcher* watcher : {&logging, &silent}) {
        const auto status = run(watcher->child.wait());
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code(), 0) << status->debug_text(false);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - killed_at, std::chrono::seconds(20));

    // The console log goes to standard output; both streams end with the process.
    log += run(system_test::read_until(logging.out, "\x01"));
    log += run(system_test::read_until(logging.err, "\x01"));
    const std::string own = std::to_string(logging.id);
    EXPECT_NE(log.find("watch error: "), std::string::npos) << log;
    EXPECT_NE(log.find(", should exit self process: " + own), std::string::npos) << log;
    EXPECT_NE(log.find("start to kill self process " + own + " now"), std::string::npos) << log;
    quiet += run(system_test::read_until(silent.out, "\x01"));
    quiet += run(system_test::read_until(silent.err, "\x01"));
    EXPECT_EQ(quiet.find("watch error: "), std::string::npos) << quiet;
}

}  // namespace
