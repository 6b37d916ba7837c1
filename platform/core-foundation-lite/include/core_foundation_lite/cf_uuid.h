#pragma once
/* UUIDs: sixteen bytes, made from and given back as bytes, and from and to their text. */

#include "core_foundation_lite/cf_string.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
    UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
} CFUUIDBytes;

CF_LITE_EXPORT CFTypeID CFUUIDGetTypeID(void);
/* One constant value per byte sequence for the life of the process (never released). */
CF_LITE_EXPORT CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef allocator, UInt8 byte0,
                                                        UInt8 byte1, UInt8 byte2, UInt8 byte3,
                                                        UInt8 byte4, UInt8 byte5, UInt8 byte6,
                                                        UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                                        UInt8 byte10, UInt8 byte11, UInt8 byte12,
                                                        UInt8 byte13, UInt8 byte14, UInt8 byte15);
CF_LITE_EXPORT CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef allocator, CFUUIDBytes bytes);
/* All zero for a reference that is no UUID. */
CF_LITE_EXPORT CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
/* From "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in either case; NULL for any other text. */
CF_LITE_EXPORT CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef allocator, CFStringRef text);
/* The text in capitals. */
CF_LITE_EXPORT CFStringRef CFUUIDCreateString(CFAllocatorRef allocator, CFUUIDRef uuid);

#ifdef __cplusplus
}
#endif
