#pragma once
/* The base of the CoreFoundation subset: scalar types, the reference types of every kind, and
   the calls that take any value (counted retain and release, equality, hash, type). Plain C, so
   that a host in any language makes the values it hands a plug-in with this library. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CF_LITE_EXPORT __attribute__((visibility("default")))

typedef unsigned char Boolean;
typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFHashCode;
typedef unsigned long CFOptionFlags;

typedef const void* CFTypeRef;
typedef const struct CFLiteAllocator* CFAllocatorRef;
typedef const struct CFLiteString* CFStringRef;
typedef const struct CFLiteNumber* CFNumberRef;
typedef const struct CFLiteBoolean* CFBooleanRef;
typedef const struct CFLiteURL* CFURLRef;
typedef const struct CFLiteUUID* CFUUIDRef;
typedef struct CFLiteBundle* CFBundleRef;
typedef const struct CFLiteDictionary* CFDictionaryRef;
typedef const struct CFLiteArray* CFArrayRef;
typedef const struct CFLiteData* CFDataRef;
typedef struct CFLiteError* CFErrorRef;
typedef CFTypeRef CFPropertyListRef;

/* Allocators are accepted for the names' sake; every value comes from the process heap. */
#define kCFAllocatorDefault ((CFAllocatorRef)NULL)

/* The type identifier of nothing: what CFGetTypeID answers for a reference that is no live
   value of this library. */
#define kCFNotATypeID ((CFTypeID)0)
#define kCFNotFound ((CFIndex)-1)

typedef enum {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1
} CFComparisonResult;

/* Every value is counted: created with one reference, freed at the release of the last.
   Constants (CFSTR strings, the two Booleans, constant UUIDs) are never freed. A reference that
   is no live value is ignored (CFRetain answers NULL) and never dereferenced. */
CF_LITE_EXPORT CFTypeRef CFRetain(CFTypeRef value);
CF_LITE_EXPORT void CFRelease(CFTypeRef value);
/* The count; a constant answers the largest CFIndex, a reference that is no live value 0. */
CF_LITE_EXPORT CFIndex CFGetRetainCount(CFTypeRef value);
/* Same kind and same content (strings by characters, numbers by value, dictionaries and arrays
   member by member); false when either is no live value. */
CF_LITE_EXPORT Boolean CFEqual(CFTypeRef left, CFTypeRef right);
CF_LITE_EXPORT CFHashCode CFHash(CFTypeRef value);
CF_LITE_EXPORT CFTypeID CFGetTypeID(CFTypeRef value);

#ifdef __cplusplus
}
#endif
