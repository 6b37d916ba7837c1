/*
 * Starts real programs, mostly small shell scripts, and checks what reaches them and what comes
 * back: streams, environment, directory, exit status and open descriptors. Asynchronous calls are
 * driven to their end with `run()`, while background effects such as reaping are polled with
 * `wait_until()`. Process states and descriptors are read from /proc, so these tests need Linux.
 */
#include "vudo_async_process/process_command.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_test_support.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/files/platform_env.hpp"

namespace {

using namespace process_test;

// The state letter of /proc/<pid>/stat ('Z' for a zombie), or none once the process is gone.
std::optional<char> process_state(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The program name stands in parentheses and may contain one itself, so the last one counts.
    // In "42 (sleep) S 1" it is at index 9, and the state letter follows two places later, at 11.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
    return line[close + 2];
}

// Owns the pipe for the length of the task, so the child sees the end of its input when the task
// is done.
Task<std::expected<void, IoError>> feed(ChildInputPipe in, std::string bytes) {
    co_return co_await in.write_all(std::move(bytes));
}

ProcessCommand shell(const std::string& script) {
    ProcessCommand command("sh");
    command.arg("-c").arg(script);
    return command;
}

TEST(ProcessCommand, PipedOutputAndErrorArriveApartAndTheExitCodeAfterThem) {
    auto command = shell("printf 'out\\n'; printf 'err' >&2; exit 3");
    command.std_out(StdioSetting::Piped).std_err(StdioSetting::Piped);
    auto child = command.spawn();
    ASSERT_TRUE(child.has_value()) << child.error().debug_text(true);
    auto out = child->take_std_out();
    auto err = child->take_std_err();
    ASSERT_TRUE(out && err);
    // The first take emptied the slot.
    EXPECT_FALSE(child->take_std_out().has_value());
    // Reading one stream after the other works here because the few bytes on standard error fit
    // into the pipe while nobody reads them.
    EXPECT_EQ(run(read_to_end(*out)).value(), "out\n");
    EXPECT_EQ(run(read_to_end(*err)).value(), "err");
    const auto status = run(child->wait());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code(), 3);
    EXPECT_FALSE(child->id().has_value()) << "the identifier goes with the reaped child";
    EXPECT_EQ(run(child->wait())->code(), 3) << "a second wait gives the same status";
}

TEST(ProcessCommand, PipedInputReachesTheChildAndItsEndClosesTheStream) {
    auto command = shell("cat");
    command.std_in(StdioSetting::Piped).std_out(StdioSetting::Piped);
    auto child = command.spawn();
    ASSERT_TRUE(child.has_value());
    auto in = child->take_std_in();
    ASSERT_TRUE(in.has_value());
    // More than a pipe holds: the input is written while the output is read, and the end of the
    // input, when the feeding task lets go of its pipe, ends cat.
    auto [written, read] = run(
        join(feed(std::move(*in), std::string(300000, 'x')), read_to_end(*child->take_std_out())));
    EXPECT_TRUE(written.has_value());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 300000u);
    EXPECT_EQ(run(child->wait())->code(), 0);
}

TEST(ProcessCommand, NullStreamsAndTheEnvironmentOfThisProcess) {
    // Set before the spawn, which copies the environment at that moment.
    CrossedEnv::set_env("VUDO_PROCESS_TEST_VALUE", "seen");
    auto command = shell("read line; printf '%s:%s' \"$line\" \"$VUDO_PROCESS_TEST_VALUE\"");
    command.std_in(StdioSetting::Null).std_out(StdioSetting::Piped).std_err(StdioSetting::Null);
    auto child = command.spawn();
    ASSERT_TRUE(child.has_value());
    // Reading from /dev/null ends at once, so `line` stays empty and nothing precedes the colon.
    EXPECT_EQ(run(read_to_end(*child->take_std_out())).value(), ":seen");
}

TEST(ProcessCommand, AMissingProgramFailsWithTheSystemError) {
    auto child = ProcessCommand("vudo-no-such-program-anywhere").spawn();
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error().kind(), "NotFound");
    // The error comes from `spawn()` itself; no child exists that could be waited for.
    EXPECT_EQ(child.error().raw_os_error(), ENOENT);
}

TEST(ProcessCommand, ASignalEndsTheChildWithoutAnExitCode) {
    // `$$` is the shell's own number, so the shell ends itself by SIGTERM, which is signal 15.
    auto child = shell("kill -TERM $$").spawn();
    ASSERT_TRUE(child.has_value());
    const auto status = run(child->wait());
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->code().has_value());
    EXPECT_EQ(status->signal(), SIGTERM);
    EXPECT_EQ(status->debug_text(false), "signal: 15 (SIGTERM)");
}

TEST(ProcessCommand, DroppingTheHandleKillsTheChildOnlyWithKillOnDrop) {
    auto killed = ProcessCommand("sleep").arg("30").kill_on_drop(true).spawn();
    auto kept = ProcessCommand("sleep").arg("30").spawn();
    ASSERT_TRUE(killed && kept);
    // The numbers are noted while the handles still have them, since the moves below leave
    // `killed` and `kept` without a state.
    const std::uint32_t killed_id = *killed->id();
    const std::uint32_t kept_id = *kept->id();
    { auto gone = std::move(*killed); }
    { auto gone = std::move(*kept); }
    // Both are reaped in the background: neither is left as a zombie.
    EXPECT_TRUE(wait_until([&] { return !process_state(killed_id).has_value(); }));
    // Looked at after the other child has gone, so the drop has had time to act. The process must
    // exist and not be a zombie, which shows that it is still running.
    const auto kept_state = process_state(kept_id);
    ASSERT_TRUE(kept_state.has_value());
    EXPECT_NE(*kept_state, 'Z');
    ::kill(static_cast<pid_t>(kept_id), SIGKILL);
    // The handle is long gone, so it is the background reaping that removes this entry.
    EXPECT_TRUE(wait_until([&] { return !process_state(kept_id).has_value(); }));
}

TEST(ProcessCommand, TheChildStartsInTheGivenDirectory) {
    // The directory change happens in the child before the program runs, yet its failure comes
    // back as the spawn's error.
    auto bad = ProcessCommand("sh").current_dir("/vudo-no-such-directory").spawn();
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().raw_os_error(), ENOENT);

    // mkdtemp replaces the X characters in place, so this has to be a writable array rather than a
    // literal.
    char templ[] = "/tmp/vudo-process-dir-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string directory = templ;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the child reads it.
    std::ofstream(directory + "/here.txt") << "found";
    auto child =
        shell("pwd; cat here.txt").current_dir(directory).std_out(StdioSetting::Piped).spawn();
    ASSERT_TRUE(child.has_value()) << child.error().debug_text(true);
    EXPECT_EQ(run(read_to_end(*child->take_std_out())).value(), directory + "\nfound");
    EXPECT_EQ(run(child->wait())->code(), 0);
    std::filesystem::remove_all(directory);
    EXPECT_TRUE(ProcessCommand("sh").current_dir("/srv").debug_text(false).ends_with(
        ", kill_on_drop: false, current_dir: \"/srv\" }"));
}

// What /proc/<pid>/fd shows of a process: "<number> -> <target>" lines.
std::vector<std::string> descriptors_of(std::uint32_t pid) {
    std::vector<std::string> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::error_code error;
        // The error code overload is used because a descriptor may close between the listing and
        // this read; its target is then empty instead of an exception.
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        out.push_back(entry.path().filename().string() + " -> " + target.string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A child gets the three standard streams and nothing else of its parent: not a listening socket
// or a pipe made without close-on-exec, as Asio makes its sockets.
TEST(ProcessCommand, TheChildInheritsOnlyItsStandardStreams) {
    // Made without SOCK_CLOEXEC on purpose: an exec alone would pass it on, so its absence in the
    // child shows that the spawn closes it.
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is zero from the initialisation, so the system picks a free one and the test can't
    // collide with another listener.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    // Inherited streams need no file action while piped ones add descriptors of their own, so both
    // ways are checked for leftovers.
    for (const StdioSetting setting : {StdioSetting::Inherit, StdioSetting::Piped}) {
        auto child = ProcessCommand("sleep")
                         .arg("30")
                         .std_in(setting)
                         .std_out(setting)
                         .std_err(StdioSetting::Null)
                         .kill_on_drop(true)
                         .spawn();
        ASSERT_TRUE(child.has_value()) << child.error().debug_text(true);
        // The loader opens and closes files of its own while the child starts: look once the
        // child sleeps in its own program.
        const std::uint32_t pid = *child->id();
        // Before the exec, the link still names this test's program. Waiting for the name and for
        // the sleeping state 'S' passes over the loader's work.
        ASSERT_TRUE(wait_until([&] {
            std::error_code error;
            const auto exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
            return !error && exe.filename() == "sleep" && process_state(pid) == 'S';
        }));
        const auto descriptors = descriptors_of(pid);
        // Exactly three entries, so the listening socket, both pipe ends and the spawn's own pipe
        // numbers are missing. The lines are printed on failure to show which one stayed.
        ASSERT_EQ(descriptors.size(), 3u) << ::testing::PrintToString(descriptors);
        for (const auto& d : descriptors) {
            EXPECT_TRUE(d.starts_with("0 ") || d.starts_with("1 ") || d.starts_with("2 ")) << d;
            EXPECT_EQ(d.find("socket:"), std::string::npos) << d;
        }
    }
    ::close(listening);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

// Nothing is started, so the program need not exist. Unset streams show as Inherit, and
// `current_dir` is left out because it is empty.
TEST(ProcessCommand, DebugFormNamesTheCommandAndItsStreams) {
    ProcessCommand command("system_profiler");
    command.arg("SPDisplaysDataType").arg("-json").std_out(StdioSetting::Piped).kill_on_drop(true);
    EXPECT_EQ(
        command.debug_text(false),
        "ProcessCommand { program: \"system_profiler\", args: [\"SPDisplaysDataType\", "
        "\"-json\"], std_in: Inherit, std_out: Piped, std_err: Inherit, kill_on_drop: true }");
}

}  // namespace
