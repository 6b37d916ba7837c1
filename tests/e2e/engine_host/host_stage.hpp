#pragma once
// Running the real engine-host: a stage directory holds a link of the program and links of the
// fixture plug-ins a test wants beside it (the loader looks beside the program), a work root and
// the call log; a run has a deadline, after which the process is killed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace engine_host_e2e {

namespace fs = std::filesystem;

// Every fixture plug-in that the build makes.
inline const std::vector<std::string>& all_fixtures() {
    static const std::vector<std::string> names = {
        "plugin-command-hub",    "plugin-window-pump",  "plugin-trtc-adapter",
        "plugin-vidoz-adapter",  "plugin-frame-store",  "plugin-fault-report",
        "plugin-service-keeper", "plugin-quic-fetch",   "plugin-sole-launch",
        "plugin-native-canvas",  "plugin-screen-probe", "plugin-motion-rig",
        "plugin-face-mood",      "plugin-face-kit-u",   "plugin-face-kit-b",
        "plugin-face-kit-te",    "plugin-face-kit-to"};
    return names;
}

inline std::vector<std::string> all_fixtures_but(const std::string& left_out) {
    std::vector<std::string> names;
    for (const auto& name : all_fixtures())
        if (name != left_out) names.push_back(name);
    return names;
}

inline std::string fixture_file_name(const std::string& library) {
    return "lib" + library + "-" + VIRAV_TARGET_TRIPLE + VIRAV_SHARED_SUFFIX;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct HostRun {
    pid_t pid = -1;
    int status = -1;
    bool timed_out = false;
    std::string out;  // standard output and standard error
    std::chrono::milliseconds elapsed{0};

    std::optional<int> exit_code() const {
        if (timed_out || !WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }
    std::optional<int> signal() const {
        if (timed_out || !WIFSIGNALED(status)) return std::nullopt;
        return WTERMSIG(status);
    }
};

class HostStage {
  public:
    explicit HostStage(const std::vector<std::string>& fixtures = all_fixtures()) {
        fs::create_directories(ENGINE_HOST_STAGE_DIR);
        std::string pattern = std::string(ENGINE_HOST_STAGE_DIR) + "/stage-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = fs::canonical(pattern);
        // A link, not a symbolic link: the program finds its plug-ins beside its own path.
        std::error_code linked;
        fs::create_hard_link(ENGINE_HOST_PROGRAM, program(), linked);
        if (linked) fs::copy_file(ENGINE_HOST_PROGRAM, program());
        for (const auto& library : fixtures)
            fs::create_symlink(fs::path(ENGINE_HOST_FIXTURE_DIR) / fixture_file_name(library),
                               dir_ / fixture_file_name(library));
    }
    ~HostStage() {
        // A failed test leaves its stage for a look.
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }
    HostStage(const HostStage&) = delete;
    HostStage& operator=(const HostStage&) = delete;

    fs::path dir() const { return dir_; }
    fs::path program() const { return dir_ / "engine-host"; }
    fs::path root() const { return dir_ / "root"; }
    fs::path call_log() const { return dir_ / "calls.txt"; }
    fs::path log_directory(const std::string& suffix) const {
        return root() / "shared-file-system" / "virav-data-root" / "log" / suffix;
    }

    // The settings every run gets first: its own work root and a fixed log directory suffix.
    std::vector<std::string> base_arguments() const {
        return {"--rooting-directory=" + root().string(), "--log-directory-suffix=host-test"};
    }

    // Runs the program with the arguments (after the base ones unless told otherwise) and the
    // fixture plan, killing it at the deadline.
    HostRun run(const std::vector<std::string>& arguments, const std::string& plan = "",
                std::chrono::seconds deadline = std::chrono::seconds(60),
                bool with_base_arguments = true) const {
        return run_until(arguments, nullptr, plan, deadline, with_base_arguments);
    }

    // The same, killing the program as soon as `stop` (when given) holds for its output so far,
    // asked whenever output comes and at least every 50 ms: for a program that serves until it
    // is stopped.
    using StopWhen = std::function<bool(const std::string& out)>;
    HostRun run_until(const std::vector<std::string>& arguments, const StopWhen& stop,
                      const std::string& plan = "",
                      std::chrono::seconds deadline = std::chrono::seconds(60),
                      bool with_base_arguments = true) const {
        std::vector<std::string> argv = {program().string()};
        if (with_base_arguments)
            for (const auto& a : base_arguments()) argv.push_back(a);
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.rfind("VIRAV_FIXTURE_", 0) != 0) env.push_back(entry);
        }
        env.push_back("VIRAV_FIXTURE_CALL_LOG=" + call_log().string());
        env.push_back("VIRAV_FIXTURE_PLAN=" + plan);
        return spawn_and_wait(argv, env, deadline, stop);
    }

    // The texts of the call log, of one process or of all.
    std::vector<std::string> calls(std::optional<pid_t> pid = std::nullopt) const {
        std::vector<std::string> texts;
        std::istringstream lines(read_file(call_log()));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t space = line.find(' ');
            if (space == std::string::npos) continue;
            if (pid && line.substr(0, space) != std::to_string(*pid)) continue;
            texts.push_back(line.substr(space + 1));
        }
        return texts;
    }
    // The process ids of the call log, each with its texts.
    std::map<std::string, std::vector<std::string>> calls_by_process() const {
        std::map<std::string, std::vector<std::string>> by_process;
        std::istringstream lines(read_file(call_log()));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos)
                by_process[line.substr(0, space)].push_back(line.substr(space + 1));
        }
        return by_process;
    }

  private:
    static HostRun spawn_and_wait(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env,
                                  std::chrono::seconds deadline, const StopWhen& stop) {
        HostRun run;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return run;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        const int spawned =
            posix_spawn(&run.pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return run;
        }
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, run.pid, 0));
        const auto end = start + deadline;
        bool open_pipe = true, exited = false;
        while ((open_pipe || !exited) && !run.timed_out) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                run.timed_out = true;
                break;
            }
            pollfd waits[2] = {{open_pipe ? fds[0] : -1, POLLIN, 0},
                               {exited ? -1 : pidfd, POLLIN, 0}};
            const auto wait = stop ? std::min(left, std::chrono::milliseconds(50)) : left;
            if (poll(waits, 2, static_cast<int>(wait.count())) < 0) continue;
            if (waits[0].revents) {
                char buffer[4096];
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n > 0) run.out.append(buffer, static_cast<std::size_t>(n));
                if (n == 0) open_pipe = false;
            }
            if (waits[1].revents) exited = waitpid(run.pid, &run.status, WNOHANG) == run.pid;
            if (!exited && stop && stop(run.out)) {
                kill(run.pid, SIGKILL);
                waitpid(run.pid, &run.status, 0);
                exited = true;
                open_pipe = false;
            }
        }
        if (run.timed_out && !exited) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &run.status, 0);
        }
        run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        close(pidfd);
        close(fds[0]);
        return run;
    }

    fs::path dir_;
};

inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace engine_host_e2e
