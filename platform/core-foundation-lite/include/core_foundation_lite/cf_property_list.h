#pragma once
/* Property lists: strings, numbers, Booleans, data, arrays and dictionaries (string keys) read
   from and written as XML property list text. */

#include "core_foundation_lite/cf_data.h"
#include "core_foundation_lite/cf_error.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef CFIndex CFPropertyListFormat;
enum { kCFPropertyListXMLFormat_v1_0 = 100, kCFPropertyListBinaryFormat_v1_0 = 200 };
enum { kCFPropertyListImmutable = 0 };

/* The value of an XML property list, or NULL with an error (when `error` is not NULL) for text
   that is not one, a binary list, or nesting deeper than 128. */
CF_LITE_EXPORT CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef allocator,
                                                              CFDataRef data, CFOptionFlags options,
                                                              CFPropertyListFormat* format,
                                                              CFErrorRef* error);
/* The XML text of the value, or NULL with an error for a value a property list cannot hold or a
   format other than XML. */
CF_LITE_EXPORT CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator,
                                                  CFPropertyListRef propertyList,
                                                  CFPropertyListFormat format,
                                                  CFOptionFlags options, CFErrorRef* error);

#ifdef __cplusplus
}
#endif
