#pragma once
/* Immutable dictionaries of values under keys compared with CFEqual, both retained. */

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Only the callbacks of values are supported; these structures name them. */
typedef struct {
    CFIndex version;
} CFDictionaryKeyCallBacks;
typedef struct {
    CFIndex version;
} CFDictionaryValueCallBacks;
CF_LITE_EXPORT extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
CF_LITE_EXPORT extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CF_LITE_EXPORT CFTypeID CFDictionaryGetTypeID(void);
/* NULL for other callbacks, a key or value that is no live value, or a negative count; of equal
   keys the last one's value is kept. */
CF_LITE_EXPORT CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys,
                                                  const void** values, CFIndex count,
                                                  const CFDictionaryKeyCallBacks* keyCallBacks,
                                                  const CFDictionaryValueCallBacks* valueCallBacks);
CF_LITE_EXPORT CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
/* The value under the key (not retained), or NULL. */
CF_LITE_EXPORT const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
/* Fills both arrays (each may be NULL) with room for the count, in the order created. */
CF_LITE_EXPORT void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys,
                                                 const void** values);

#ifdef __cplusplus
}
#endif
