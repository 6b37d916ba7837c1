#include "vudo_shared_memory/shared_memory_clock.hpp"

#include <time.h>

namespace vudo_shared_memory {

std::int64_t SharedMemoryClockMethod::monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace vudo_shared_memory
