#pragma once
// The calling thread's kernel id and the monotonic clock in milliseconds: what the crash path
// reads of time and threads, both safe inside a signal handler.

#include <sys/types.h>

namespace vudo_crash_collection::detail {

pid_t current_thread();
long monotonic_ms();

}  // namespace vudo_crash_collection::detail
