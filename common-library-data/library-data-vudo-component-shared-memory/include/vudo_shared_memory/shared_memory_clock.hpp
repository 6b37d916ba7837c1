#pragma once
// The clock of the reader marks: whole seconds of the system-wide monotonic clock, which every
// process of the machine reads alike and which a wall-clock step does not move. A channel takes
// its clock as a plain function, so tests can drive the stale rule.

#include <cstdint>

namespace vudo_shared_memory {

using SharedMemoryClock = std::int64_t (*)();

struct SharedMemoryClockMethod {
    // Seconds of CLOCK_MONOTONIC.
    static std::int64_t monotonic_seconds();
};

}  // namespace vudo_shared_memory
