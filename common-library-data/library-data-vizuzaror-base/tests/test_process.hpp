#pragma once
// Runs a program with arguments and collects its standard output.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "text_count.hpp"

extern char** environ;

namespace test_support {

struct ProcessOutput {
    int status = -1;
    std::string out;
};

// The child's environment is the given list of "NAME=value" texts, or ours when none is given.
inline ProcessOutput run_capture(const std::vector<std::string>& argv,
                                 const std::vector<std::string>* environment = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    std::vector<char*> env;
    if (environment) {
        for (const auto& e : *environment) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
    }
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(),
                               environment ? env.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    ProcessOutput result;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        result.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    if (rc == 0) waitpid(pid, &result.status, 0);
    return result;
}

}  // namespace test_support
