#pragma once
/* Errors: a code and a description, handed out by the calls that can fail for a reason. */

#include "core_foundation_lite/cf_string.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    /* A property list whose text is not one (the description names the place). */
    kCFPropertyListReadCorruptError = 3840,
    /* A value that a property list cannot hold, or a format that is not supported. */
    kCFPropertyListWriteInvalidError = 3852
};

CF_LITE_EXPORT CFTypeID CFErrorGetTypeID(void);
CF_LITE_EXPORT CFIndex CFErrorGetCode(CFErrorRef error);
CF_LITE_EXPORT CFStringRef CFErrorCopyDescription(CFErrorRef error);

#ifdef __cplusplus
}
#endif
