#pragma once
// An alternate signal stack for the calling thread. A thread that overflows its stack can only
// run a crash handler on a stack of its own; without one the process dies with no dump and no
// report. Every thread that the framework starts takes one first thing: the runtimes' workers,
// and with them everything that runs as a task (the process launcher's readers, the throttled
// error printer, the tasks of every plug-in). A plug-in that starts a thread of its own
// (`std::thread`, `pthread_create`, an SDK's callback thread it creates) calls
// `ensure_alternate_signal_stack()` as the first line of that thread's function.

namespace vizuzaror_base {

// Gives the calling thread an alternate signal stack, with a guard page below it, unless it has
// one already; the stack is taken down and freed when the thread ends. Safe to call again.
void ensure_alternate_signal_stack();

}  // namespace vizuzaror_base
