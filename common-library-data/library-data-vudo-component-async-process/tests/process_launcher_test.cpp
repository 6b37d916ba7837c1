#include "vudo_async_process/process_launcher.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process_test_support.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"

namespace {

using namespace process_test;

struct ProbeRun {
    std::uint32_t pid = 0;
    std::vector<std::string> lines;
};

// Runs the probe with the arguments in a work root of its own and gives its output lines.
ProbeRun run_probe(std::vector<std::string> arguments) {
    const auto root =
        ContextAutoDropDirectory::create(std::filesystem::temp_directory_path().string());
    ProcessCommand command(ASYNC_PROCESS_PROBE);
    command.arg("--rooting-directory=" + root->path()).arg("--log-level=warn");
    for (auto& argument : arguments) command.arg(std::move(argument));
    command.std_out(StdioSetting::Piped).kill_on_drop(true);
    auto child = command.spawn();
    EXPECT_TRUE(child.has_value());
    ProbeRun probe{*child->id(), {}};
    std::istringstream text(run(read_to_end(*child->take_std_out())).value_or(""));
    for (std::string line; std::getline(text, line);) probe.lines.push_back(line);
    EXPECT_EQ(run(child->wait())->code(), 0);
    return probe;
}

// The arguments that the child printed, in order.
std::vector<std::string> child_arguments(const ProbeRun& probe) {
    std::vector<std::string> arguments;
    for (const auto& line : probe.lines) {
        if (line.rfind("child: ", 0) == 0) arguments.push_back(line.substr(7));
    }
    return arguments;
}

bool has_line(const ProbeRun& probe, const std::string& wanted) {
    for (const auto& line : probe.lines)
        if (line.find(wanted) != std::string::npos) return true;
    return false;
}

TEST(ProcessLauncher, AChildGetsTheInheritedSettingsTheCallersArgumentsAndTheProcessToWatch) {
    const ProbeRun probe = run_probe({"launch"});
    const auto arguments = child_arguments(probe);
    ASSERT_EQ(arguments.size(), 7u) << testing::PrintToString(probe.lines);
    EXPECT_EQ(arguments[0].rfind("--console-log=", 0), 0u);
    EXPECT_EQ(arguments[1].rfind("--log-directory-suffix=", 0), 0u);
    EXPECT_EQ(arguments[2], "--log-level=warn");
    EXPECT_EQ(arguments[3].rfind("--rooting-directory=/", 0), 0u);
    EXPECT_EQ(arguments[4], "--process-category=WebClientUdpDownloader");
    EXPECT_EQ(arguments[5], "echo-args");
    EXPECT_EQ(arguments[6], "--target-watching-process-id=" + std::to_string(probe.pid))
        << "a parent that watches nothing is watched by its child";
    EXPECT_TRUE(has_line(probe, "exit: 5"));
}

TEST(ProcessLauncher, AChildWatchesWhatItsParentWatchesAndReachesItsHub) {
    const ProbeRun probe = run_probe(
        {"launch", "socket", "--target-watching-process-id=4242", "--service-process-id=11:777"});
    const auto arguments = child_arguments(probe);
    ASSERT_EQ(arguments.size(), 8u) << testing::PrintToString(probe.lines);
    EXPECT_EQ(arguments[6], "--target-watching-process-id=4242");
    EXPECT_EQ(arguments[7], "--service-process-id=11:777");
    EXPECT_TRUE(has_line(probe, "exit: 5"));
}

TEST(ProcessLauncher, TheLauncherAndTheChildResultPrintTheirFields) {
    const ProbeRun probe = run_probe({"launch"});
    EXPECT_TRUE(has_line(
        probe,
        "launcher: ProcessLauncher { m_process_child_meta: ProcessChildMeta { "
        "m_watching_process_id: Some(ContextSharedElementTargetProcessWatchingIdConfig { "
        "m_target_process_id: " +
            std::to_string(probe.pid) +
            " }), m_socket_server_process_id: None }, m_command: ProcessCommand { program: "))
        << testing::PrintToString(probe.lines);
    EXPECT_TRUE(
        has_line(probe, "std_in: Inherit, std_out: Piped, std_err: Piped, kill_on_drop: true }"));
    EXPECT_TRUE(has_line(probe, "result: ProcessChildResult { m_child_id: "));
    EXPECT_TRUE(has_line(probe, "m_std_in: None, m_std_out: Some(ChildStdout { fd: "));
}

TEST(ProcessChildMeta, AnEmptyMetaLeavesTheCommandAsItIs) {
    ProcessLauncher launcher = ProcessLauncher::make_default();
    const std::string before = launcher.m_command.debug_text(false);
    launcher.m_process_child_meta.change_command(launcher.m_command);
    EXPECT_EQ(launcher.m_command.debug_text(false), before);
    EXPECT_EQ(launcher.m_command.arguments().size(), 4u);
    EXPECT_TRUE(launcher.m_command.kills_on_drop());
}

TEST(ProcessChildResult, AChildWhoseExitWasTakenHasNoIdentifierToGive) {
    auto child = ProcessCommand("true").spawn();
    ASSERT_TRUE(child.has_value());
    ASSERT_TRUE(run(child->wait()).has_value());
    auto [sender, receiver] = oneshot_channel<std::optional<std::int32_t>>();
    const auto result = ProcessChildResult::from_child_meta(*child, {}, std::move(receiver));
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().detailed().find("Option<u32> value_unwrap_position is empty"),
              std::string::npos)
        << result.error().detailed();
    EXPECT_TRUE(sender.is_closed()) << "the exit code's receiver went with the failure";
}

}  // namespace
