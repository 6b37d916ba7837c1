/*
 * Wraps the gettid system call and cuts the monotonic clock to whole milliseconds: 2 s and
 * 345678901 ns give 2345.
 */
#include "thread_clock.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace vudo_crash_collection::detail {

pid_t current_thread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

long monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

}  // namespace vudo_crash_collection::detail
