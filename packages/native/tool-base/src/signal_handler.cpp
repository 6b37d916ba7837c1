/*
 * Turns signals into ordinary work of the main loop. The installed C handler only writes the
 * signal's number into a pipe, and the loop reads the numbers back and calls the registered
 * handlers, which may therefore lock, allocate and log. The pipe is made before the first signal
 * action is installed.
 */
#include "tool_base/signal_handler.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"

namespace tool_base {
namespace {

// The write end the C handler records signals into (one byte each); the main loop reads the
// other end. Made once, never closed.
int signal_pipe[2] = {-1, -1};

extern "C" void record_signal(int number) {
    // The write may change errno under the code that was interrupted, so the value is put back.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

// Changed and read on the main thread only.
std::map<std::int32_t, std::vector<std::function<void(SignalHandler::Signal)>>>& handlers() {
    static auto* table =
        new std::map<std::int32_t, std::vector<std::function<void(SignalHandler::Signal)>>>();
    return *table;
}

// Reads up to 64 signals at a time; the loop calls again if more are left. An empty pipe gives -1
// and no iterations. Returning true keeps the watch alive.
bool deliver_recorded() {
    unsigned char numbers[64];
    const ssize_t got = ::read(signal_pipe[0], numbers, sizeof numbers);
    for (ssize_t i = 0; i < got; ++i) {
        const SignalHandler::Signal signal{numbers[i]};
        // Copied: a handler may add handlers.
        const auto list = handlers()[signal.rawValue];
        for (const auto& handler : list) {
            try {
                handler(signal);
            } catch (...) {
                logger().error("handle(_:handler:)", "a signal handler ended with an exception");
            }
        }
    }
    return true;
}

void ensure_pipe() {
    if (signal_pipe[0] >= 0) return;
    // Non-blocking on both ends: a full pipe must not hang the signal handler, nor an empty one
    // the main loop.
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        logger().error("handle(_:handler:)", "no pipe for signals could be made");
        return;
    }
    MainLoop::shared().watchReadable(signal_pipe[0], deliver_recorded);
}

}  // namespace

const std::vector<SignalHandler::Signal>& SignalHandler::exitSignals() {
    static const std::vector<Signal> signals{{SIGHUP},  {SIGINT},  {SIGQUIT},
                                             {SIGABRT}, {SIGALRM}, {SIGTERM}};
    return signals;
}

// Handlers add up: registering a signal twice calls both, in the order they were added.
void SignalHandler::handle(const std::vector<Signal>& signals,
                           std::function<void(Signal)> handler) {
    ensure_pipe();
    for (const Signal& signal : signals) {
        handlers()[signal.rawValue].push_back(handler);
        struct sigaction action {};
        action.sa_handler = record_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal.rawValue, &action, nullptr);
    }
}

}  // namespace tool_base
