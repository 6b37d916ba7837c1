#pragma once
// Ends a child program of a test: the signal, then a bounded wait, then SIGKILL. A child that
// ignores its signal or is stuck in its exit fails nothing by itself, but it must never hold
// the test until the test runner's own timeout, which would hide which child it was.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace test_support {

// Sends `signal` to `pid` and reaps it, killing it when it has not ended within `patience`:
// the wait status, -1 for no child.
inline int end_child(pid_t pid, int signal, std::chrono::milliseconds patience) {
    int status = -1;
    if (pid <= 0) return status;
    ::kill(pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (signal != SIGKILL && std::chrono::steady_clock::now() < deadline) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return status;
        if (got < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (signal != SIGKILL) {
        std::fprintf(stderr, "child %d did not end within %lld ms of signal %d; killed\n",
                     static_cast<int>(pid), static_cast<long long>(patience.count()), signal);
        ::kill(pid, SIGKILL);
    }
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace test_support
