// Xvfb started with -displayfd: the server writes its display number to the pipe once it
// accepts connections, so nothing is polled or guessed. The server gets SIGTERM when this
// process ends, so a test process that leaves with _exit never strands it, and the display is
// never taken away under the loop's GLFW while the process still runs.

#include "test_display.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "child_end.hpp"

bool TestDisplay::start(const std::vector<std::string>& extra_args) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string fd_text = std::to_string(fds[1]);
    std::vector<std::string> args = {XVFB_PROGRAM,  "-displayfd", fd_text, "-screen", "0",
                                     "1280x720x24", "-nolisten",  "tcp",   "-noreset"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server ends with this process, however the process ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        ::execv(XVFB_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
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
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the display starts before the tests start a thread.
    ::setenv("DISPLAY", name_.c_str(), 1);
    return true;
}

void TestDisplay::stop() {
    test_support::end_child(pid_, SIGTERM, std::chrono::seconds(10));
    pid_ = -1;
}
