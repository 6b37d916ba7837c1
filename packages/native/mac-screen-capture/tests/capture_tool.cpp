/*
 * Starts the command-line tool as a child process, gathers its exit status and output, and
 * prepares the devices, options and listener that its tests share. A Tool is spawned by its
 * constructor, can be signalled while it runs, and is reaped once by wait, which then reads the
 * output files. The destructor ends a child that nobody waited for. Once reaped, or if the spawn
 * failed, pid_ is -1 and the other calls do nothing.
 */
#include "capture_tool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "distributed_notifications/notification_center.hpp"

extern char** environ;

namespace capture_tool_test {
namespace {

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Gives -1 for a child that a signal ended, and also for the initial status of -1, which does not
// count as a normal exit.
int Ended::exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

Tool::Tool(std::vector<std::string> args, const std::string& directory) {
    static int count = 0;
    // The process id keeps test programs apart, the counter the tools within one program.
    const std::string stem =
        directory + "/tool-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    out_ = stem + ".out";
    err_ = stem + ".err";
    args.insert(args.begin(), VTCAPTURE_CLI);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    // These pointers lead into args, so the program path has to be inserted before they are taken,
    // and args must outlive the spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A pidfd becomes readable when the process ends, which lets wait use poll with a time limit.
    if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

Tool::~Tool() {
    // With no patience, a child still running is killed at once and reaped, so none outlives its
    // Tool.
    if (pid_ > 0) wait(std::chrono::seconds(0));
    if (pidfd_ >= 0) ::close(pidfd_);
}

// The check matters: kill with a pid of -1 would signal every process this user may signal.
void Tool::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

Ended Tool::wait(std::chrono::seconds patience) {
    Ended ended;
    if (pid_ <= 0) return ended;
    pollfd ready{pidfd_, POLLIN, 0};
    ended.inTime = ::poll(&ready, 1, static_cast<int>(patience.count() * 1000)) == 1;
    if (!ended.inTime) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &ended.status, 0);
    // Marks the child as reaped, since its pid may now go to another process. The output is read
    // after the end, when the child writes no more.
    pid_ = -1;
    ended.out = read_file(out_);
    ended.err = read_file(err_);
    return ended;
}

Ended runTool(const std::vector<std::string>& args, const std::string& directory,
              std::chrono::seconds patience) {
    Tool tool(args, directory);
    return tool.wait(patience);
}

// A notification posted before the listener has subscribed is lost, so the probe is repeated, up
// to 20 times with a second's wait each. Several probes may get through, which is why tests that
// compare event lists leave out "onResume".
std::unique_ptr<test_support::LineProcess> listenAll(const std::string& processId) {
    auto listener = std::make_unique<test_support::LineProcess>(
        std::vector<std::string>{VTCAPTURE_CLI, "events", "listen-all", "-p", processId});
    auto& center = distributed_notifications::NotificationCenter::defaultCenter();
    const std::string probe = "ravuzi.zivudare.Rorori." + processId + ".onResume";
    for (int attempt = 0; attempt < 20; ++attempt) {
        EXPECT_TRUE(center.postNotification(probe, {}));
        if (!listener->wait_line("onResume", std::chrono::seconds(1)).empty()) return listener;
    }
    ADD_FAILURE() << "the listener did not come up";
    return listener;
}

// The values are pasted in without JSON escaping, and extra must begin with a comma because it
// follows the last member.
std::string recordOptions(const std::string& directory, const std::string& host,
                          const std::string& extra) {
    return "{\"hostProcessName\": \"" + host + "\", \"destination\": \"file://" + directory +
           "/\", \"logFilePath\": \"" + directory +
           "/capture.log\", \"outputFilePrefix\": "
           "\"rec\", \"framesPerSecond\": 30, \"showCursor\": true, \"highlightClicks\": false, "
           "\"screenId\": 0, \"audioDeviceId\": 0" +
           extra + "}";
}

// The variable is set in this process and reaches the tool through environ, so this has to run
// before a Tool is built.
void CaptureToolTest::useAudioDevices() {
    const std::string config = (directory_ / "devices.json").string();
    std::ofstream(config) << R"({"devices": [
        {"uid": "speakers", "name": "Speakers", "output": {"wav": ")"
                          << (directory_ / "speakers.wav").string() << R"("}},
        {"uid": "microphone", "name": "Microphone", "input": {"tone_hz": 440}, "channels": 1},
        {"uid": "line-in", "name": "Line In", "input": {"tone_hz": 880}}]})";
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts a thread.
    ::setenv("VIRAV_CORE_AUDIO_CONFIG", config.c_str(), 1);
}

std::vector<std::string> CaptureToolTest::chunkFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
        if (entry.path().extension() == ".mp4") files.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes lists comparable.
    std::ranges::sort(files);
    return files;
}

bool CaptureToolTest::waitChunkBytes(std::uintmax_t bytes, std::chrono::seconds patience) const {
    // Non-blocking, so that the draining read below ends when the queue is empty. The watch is
    // added before the first look at the files, so a change after that look still wakes the poll.
    const int changes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (changes < 0) return false;
    ::inotify_add_watch(changes, directory_.c_str(), IN_CREATE | IN_MODIFY);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool held = false;
    for (;;) {
        std::error_code ignored;
        for (const auto& file : chunkFiles())
            held = held || std::filesystem::file_size(file, ignored) >= bytes;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (held || left.count() <= 0) break;
        pollfd changed{changes, POLLIN, 0};
        // A timeout or an interrupted poll goes round again: the sizes are checked once more
        // before the deadline ends the loop.
        if (::poll(&changed, 1, static_cast<int>(left.count())) <= 0) continue;
        // The events serve as a wake-up and their content is unused, but they must be read or the
        // next poll would return at once.
        char events[4096];
        while (::read(changes, events, sizeof events) > 0) {
        }
    }
    ::close(changes);
    return held;
}

}  // namespace capture_tool_test
