#pragma once
/* Immutable arrays of values, each retained by the array. */

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Only the callbacks of values (retain and release, CFEqual) are supported; this structure
   names them. */
typedef struct {
    CFIndex version;
} CFArrayCallBacks;
CF_LITE_EXPORT extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CF_LITE_EXPORT CFTypeID CFArrayGetTypeID(void);
/* NULL for other callbacks, a member that is no live value or a negative count. */
CF_LITE_EXPORT CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values,
                                        CFIndex count, const CFArrayCallBacks* callBacks);
CF_LITE_EXPORT CFIndex CFArrayGetCount(CFArrayRef array);
/* NULL outside 0 .. count - 1. */
CF_LITE_EXPORT const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

#ifdef __cplusplus
}
#endif
