#pragma once
/* File URLs: an absolute POSIX path and whether it names a directory. */

#include "core_foundation_lite/cf_string.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef CFIndex CFURLPathStyle;
enum { kCFURLPOSIXPathStyle = 0 };

CF_LITE_EXPORT CFTypeID CFURLGetTypeID(void);
/* A relative path is taken from the current directory. NULL for an empty path, a path style
   other than POSIX or a reference that is no string. */
CF_LITE_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator,
                                                      CFStringRef filePath,
                                                      CFURLPathStyle pathStyle,
                                                      Boolean isDirectory);
CF_LITE_EXPORT CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator,
                                                                const UInt8* buffer,
                                                                CFIndex bufferLength,
                                                                Boolean isDirectory);
/* The path without a trailing separator (except for "/"). */
CF_LITE_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);
/* The path and its terminating zero; false when it does not fit. */
CF_LITE_EXPORT Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase,
                                                        UInt8* buffer, CFIndex maxBufferLength);
CF_LITE_EXPORT Boolean CFURLHasDirectoryPath(CFURLRef url);

#ifdef __cplusplus
}
#endif
