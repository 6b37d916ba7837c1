#include "window_server/pipe_signal_hold.hpp"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

namespace window_server {
namespace {

sigset_t pipe_signal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

}  // namespace

PipeSignalHold::PipeSignalHold() {
    const sigset_t pipe = pipe_signal();
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &pipe, &before) != 0) return;
    blocked_ = sigismember(&before, SIGPIPE) == 0;
}

PipeSignalHold::~PipeSignalHold() {
    if (!blocked_) return;
    const sigset_t pipe = pipe_signal();
    // SIGPIPE was not blocked before the hold, so one pending now was raised during it (a
    // write's SIGPIPE goes to the thread that wrote); repeated ones have merged into one.
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        const timespec now{};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

}  // namespace window_server
