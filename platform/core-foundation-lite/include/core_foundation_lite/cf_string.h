#pragma once
/* Strings: immutable Unicode text kept as UTF-8. Lengths and comparisons count UTF-16 units, as
   the platform's strings do. */

#include <stdarg.h>

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UInt32 CFStringEncoding;
enum { kCFStringEncodingASCII = 0x0600, kCFStringEncodingUTF8 = 0x08000100 };

typedef CFOptionFlags CFStringCompareFlags;

/* A constant string for a literal: one value per text for the life of the process. */
#define CFSTR(text) CFStringMakeConstant("" text "")
CF_LITE_EXPORT CFStringRef CFStringMakeConstant(const char* text);

CF_LITE_EXPORT CFTypeID CFStringGetTypeID(void);
/* NULL for a NULL text, an encoding other than UTF-8 and ASCII, or bytes that are not text in
   the encoding. */
CF_LITE_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text,
                                                     CFStringEncoding encoding);
/* printf's conversions on the format's text; NULL for a format holding "%@" (object
   conversions are not supported) or a result that is not UTF-8. */
CF_LITE_EXPORT CFStringRef CFStringCreateWithFormat(CFAllocatorRef allocator,
                                                    CFDictionaryRef formatOptions,
                                                    CFStringRef format, ...);
CF_LITE_EXPORT CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef allocator,
                                                                CFDictionaryRef formatOptions,
                                                                CFStringRef format,
                                                                va_list arguments);
/* The length in UTF-16 units; 0 for a reference that is no string. */
CF_LITE_EXPORT CFIndex CFStringGetLength(CFStringRef string);
/* Copies the text and its terminating zero; false when the buffer is too small, the encoding
   cannot hold the text or the reference is no string. */
CF_LITE_EXPORT Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                                          CFStringEncoding encoding);
/* The string's own UTF-8 text, valid while the string lives; NULL for other encodings. */
CF_LITE_EXPORT const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
/* The bytes that `length` UTF-16 units can take in the encoding, without the terminating zero. */
CF_LITE_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
/* Literal comparison by UTF-16 units. Only the flags 0 are supported; other flags compare
   literally as well. A reference that is no string orders before every string. */
CF_LITE_EXPORT CFComparisonResult CFStringCompare(CFStringRef left, CFStringRef right,
                                                  CFStringCompareFlags flags);

#ifdef __cplusplus
}
#endif
