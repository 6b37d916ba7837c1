#include "vudo_system_info/system_process_watcher.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "system_info_test_support.hpp"
#include "vizuzaror_base/platform_env.hpp"
#include "vizuzaror_base/temp_directory.hpp"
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

// The one slow test: the first comparison comes 15 seconds after the first reading.
TEST(SystemProcessWatcher, AWatchingProcessExitsWithZeroSoonAfterTheWatchedOneIsKilled) {
    ProcessChild watched = start("sleep", "600");
    ProcessCommand command(WATCHDOG_PROBE);
    command.arg(std::to_string(*watched.id()))
        .std_out(StdioSetting::Piped)
        .std_err(StdioSetting::Piped)
        .kill_on_drop(true);
    auto watcher = command.spawn();
    ASSERT_TRUE(watcher.has_value());
    const std::uint32_t watcher_id = *watcher->id();
    auto out = watcher->take_std_out();
    auto err = watcher->take_std_err();
    EXPECT_NE(run(system_test::read_until(*out, "watching sleep\n")).find("watching sleep\n"),
              std::string::npos);

    ASSERT_TRUE(watched.start_kill().has_value());
    const auto killed_at = std::chrono::steady_clock::now();
    const auto status = run(watcher->wait());
    const auto waited = std::chrono::steady_clock::now() - killed_at;
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code(), 0);
    EXPECT_LT(waited, std::chrono::seconds(20));
    const std::string log = run(system_test::read_until(*err, "now"));
    EXPECT_NE(log.find("watch error: "), std::string::npos) << log;
    EXPECT_NE(log.find(", should exit self process: " + std::to_string(watcher_id)),
              std::string::npos)
        << log;
}

}  // namespace
