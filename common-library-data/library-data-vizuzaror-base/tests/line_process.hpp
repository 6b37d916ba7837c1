#pragma once
// A child program for tests: its standard input is written line by line and its output lines
// are read as they come, each wait bounded so that a fault fails the test instead of hanging it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "child_end.hpp"

extern char** environ;

namespace test_support {

inline constexpr std::chrono::seconds kLinePatience{20};

// A child program whose standard input the test writes and whose output lines it reads.
class LineProcess {
  public:
    explicit LineProcess(std::vector<std::string> argv) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~LineProcess() {
        kill();
        close_input();
        ::close(output_);
    }
    LineProcess(const LineProcess&) = delete;
    LineProcess& operator=(const LineProcess&) = delete;

    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void close_input() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    void kill() { end(SIGKILL); }
    // Sends `signal` without waiting for the program to end.
    void signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    // Sends `signal` and waits for the end, killing the program when it has not ended within
    // `patience`: the exit status.
    int end(int signal, std::chrono::seconds patience = kLinePatience) {
        const int status = end_child(pid_, signal, patience);
        pid_ = -1;
        return status;
    }
    // The exit status once the program ends by itself.
    int wait_exit() {
        int status = -1;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return status;
    }
    // The first line not yet taken that starts with `start`, waiting for more output as
    // needed; empty when the output ends first or `patience` passes.
    std::string wait_line(const std::string& start, std::chrono::seconds patience = kLinePatience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (std::size_t seen = 0;;) {
            for (auto end = text_.find('\n'); end != std::string::npos; end = text_.find('\n')) {
                lines_.push_back(text_.substr(0, end));
                taken_.push_back(false);
                text_.erase(0, end + 1);
            }
            for (; seen < lines_.size(); ++seen)
                if (!taken_[seen] && lines_[seen].starts_with(start)) {
                    taken_[seen] = true;
                    return lines_[seen];
                }
            pollfd ready{output_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                report_wait_ended(start);
                return {};
            }
            char buffer[4096];
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0) return {};
            text_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Every line read so far.
    const std::vector<std::string>& lines() const { return lines_; }
    pid_t pid() const { return pid_; }

  private:
    // A wait that ran out of patience says what the program did print, so that a failure on a
    // loaded machine shows whether the line was late or another one came instead.
    void report_wait_ended(const std::string& start) const {
        std::string text = "no line starting \"" + start + "\" came; lines so far:";
        for (const auto& line : lines_) text += "\n  " + line;
        if (!text_.empty()) text += "\n  (unfinished) " + text_;
        std::fprintf(stderr, "%s\n", text.c_str());
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string text_;
    std::vector<std::string> lines_;
    std::vector<bool> taken_;
};

}  // namespace test_support
