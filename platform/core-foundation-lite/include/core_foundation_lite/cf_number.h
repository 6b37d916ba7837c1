#pragma once
/* Numbers (integers up to 64 bits and floating point) and the two Booleans. */

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef CFIndex CFNumberType;
enum {
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14
};

CF_LITE_EXPORT CFTypeID CFNumberGetTypeID(void);
/* NULL for an unknown type or a NULL value pointer. */
CF_LITE_EXPORT CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type,
                                          const void* value);
/* The stored type, named by its size (kCFNumberIntType is kept as kCFNumberSInt32Type); 0 for
   a reference that is no number. */
CF_LITE_EXPORT CFNumberType CFNumberGetType(CFNumberRef number);
CF_LITE_EXPORT Boolean CFNumberIsFloatType(CFNumberRef number);
/* Writes the value converted to the type (a fraction cut off, a value out of the type's range
   held at its nearest end) and answers whether nothing was lost; false and nothing written for
   an unknown type or a reference that is no number. */
CF_LITE_EXPORT Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

CF_LITE_EXPORT extern const CFBooleanRef kCFBooleanTrue;
CF_LITE_EXPORT extern const CFBooleanRef kCFBooleanFalse;
CF_LITE_EXPORT CFTypeID CFBooleanGetTypeID(void);
/* false for a reference that is no Boolean. */
CF_LITE_EXPORT Boolean CFBooleanGetValue(CFBooleanRef boolean);

#ifdef __cplusplus
}
#endif
