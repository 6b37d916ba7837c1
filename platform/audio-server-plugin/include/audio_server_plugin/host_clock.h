#pragma once
/* The host clock: ticks of the monotonic clock since an arbitrary start, and the time base that
   turns ticks into nanoseconds (numerator over denominator; here 1/1, the ticks are
   nanoseconds, the clock of dispatch_time). */

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

#define AUDIO_SERVER_SYSTEM_EXPORT __attribute__((visibility("default")))

typedef int kern_return_t;
#define KERN_SUCCESS 0
#define KERN_INVALID_ARGUMENT 4

typedef struct mach_timebase_info {
    UInt32 numer;
    UInt32 denom;
} mach_timebase_info_data_t;
typedef mach_timebase_info_data_t* mach_timebase_info_t;

AUDIO_SERVER_SYSTEM_EXPORT UInt64 mach_absolute_time(void);
/* KERN_INVALID_ARGUMENT for a NULL record. */
AUDIO_SERVER_SYSTEM_EXPORT kern_return_t mach_timebase_info(mach_timebase_info_t info);

#ifdef __cplusplus
}
#endif
