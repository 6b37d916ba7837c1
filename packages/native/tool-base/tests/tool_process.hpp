#pragma once
// For the tool tests: the example tool run to its end with a deadline, its standard output and
// error and how it ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace tool_test {

inline const std::string kTool = EXAMPLE_TOOL;

struct Ended {
    bool in_time = false;
    int status = -1;  // as waitpid gives it
    std::string out;
    std::string err;
    int exit_code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Runs the tool with the arguments until it ends, killed after `patience`.
inline Ended run_tool(std::vector<std::string> arguments,
                      std::chrono::seconds patience = std::chrono::seconds(20)) {
    arguments.insert(arguments.begin(), kTool);
    int out[2], err[2];
    Ended ended;
    // Close-on-exec, so that a program started meanwhile from another thread holds no end.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return ended;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> args;
    for (auto& argument : arguments) args.push_back(argument.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = spawned == 0 ? 2 : 0;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? ended.out : ended.err).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    ended.in_time = open == 0;
    if (spawned == 0) {
        if (!ended.in_time) ::kill(pid, SIGKILL);
        ::waitpid(pid, &ended.status, 0);
    }
    ::close(out[0]);
    ::close(err[0]);
    return ended;
}

}  // namespace tool_test
