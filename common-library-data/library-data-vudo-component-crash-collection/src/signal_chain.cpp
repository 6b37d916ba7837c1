#include "signal_chain.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include "thread_clock.hpp"

namespace vudo_crash_collection::detail {

// The handler and the three-argument handler share their storage, so the two marks are read
// through the one-argument name whatever the flags say.
bool runs_handler(const struct sigaction& action) {
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void call_handler(const struct sigaction& action, int sig, siginfo_t* info, void* context) {
    if (action.sa_flags & SA_SIGINFO)
        action.sa_sigaction(sig, info, context);
    else
        action.sa_handler(sig);
}

void reraise_with_default(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    syscall(SYS_tgkill, getpid(), current_thread(), sig);
}

void pass_to_earlier(const struct sigaction& earlier, int sig, siginfo_t* info, void* context) {
    if (runs_handler(earlier))
        call_handler(earlier, sig, info, context);
    else if (earlier.sa_handler == SIG_DFL)
        reraise_with_default(sig);
}

}  // namespace vudo_crash_collection::detail
