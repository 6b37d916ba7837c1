/*
 * Provides the mach clock calls on top of CLOCK_MONOTONIC; ticks are nanoseconds already, hence
 * the timebase of 1/1.
 */
#include "audio_server_plugin/host_clock.h"

#include <time.h>

extern "C" {

UInt64 mach_absolute_time(void) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<UInt64>(now.tv_sec) * 1000000000ull + static_cast<UInt64>(now.tv_nsec);
}

kern_return_t mach_timebase_info(mach_timebase_info_t info) {
    if (!info) return KERN_INVALID_ARGUMENT;
    info->numer = 1;
    info->denom = 1;
    return KERN_SUCCESS;
}

}  // extern "C"
