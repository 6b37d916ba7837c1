// Xvfb started with -displayfd: the server writes its display number to the pipe once it
// accepts connections, so nothing is polled or guessed.

#include "test_display.hpp"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

bool TestDisplay::start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string fd_text = std::to_string(fds[1]);
    std::vector<std::string> args = {XVFB_PROGRAM,  "-displayfd", fd_text, "-screen", "0",
                                     "1280x720x24", "-nolisten",  "tcp",   "-noreset"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = ::posix_spawn(&pid_, XVFB_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        pid_ = -1;
        return false;
    }
    std::string number;
    // The server answers within seconds; ten seconds bound a server that never comes up.
    pollfd readable{fds[0], POLLIN, 0};
    while (::poll(&readable, 1, 10'000) > 0) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
        stop();
        return false;
    }
    name_ = ":" + number;
    ::setenv("DISPLAY", name_.c_str(), 1);
    return true;
}

void TestDisplay::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
