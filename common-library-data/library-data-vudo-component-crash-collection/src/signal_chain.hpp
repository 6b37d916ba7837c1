#pragma once
// Handing a signal on to the action that was installed before ours, as the kernel would have
// run it. Everything here is safe to call from a signal handler.

#include <signal.h>

namespace vudo_crash_collection::detail {

// Whether the action runs a handler of its own, not the default action or ignoring.
bool runs_handler(const struct sigaction& action);

// Calls the action's handler with the arguments its flags ask for.
void call_handler(const struct sigaction& action, int sig, siginfo_t* info, void* context);

// Puts the default action of `sig` back and raises it again at this thread: it is delivered as
// soon as the current handler returns, so the process dies with its own signal.
void reraise_with_default(int sig);

// Gives a delivery that is not ours to the earlier action: its handler runs, an ignored signal
// stays ignored, and the default action is raised again.
void pass_to_earlier(const struct sigaction& earlier, int sig, siginfo_t* info, void* context);

}  // namespace vudo_crash_collection::detail
