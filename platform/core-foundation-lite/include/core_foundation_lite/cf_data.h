#pragma once
/* Immutable byte sequences. */

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

CF_LITE_EXPORT CFTypeID CFDataGetTypeID(void);
/* NULL for a NULL byte pointer with a length above 0 or a negative length. */
CF_LITE_EXPORT CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CF_LITE_EXPORT CFIndex CFDataGetLength(CFDataRef data);
CF_LITE_EXPORT const UInt8* CFDataGetBytePtr(CFDataRef data);

#ifdef __cplusplus
}
#endif
