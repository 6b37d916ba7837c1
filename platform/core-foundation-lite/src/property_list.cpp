#include <string>

#include "core_foundation_lite/cf_property_list.h"
#include "property_list_text.hpp"
#include "values.hpp"

namespace {

void set_error(CFErrorRef* error, CFIndex code, std::string description) {
    if (error) *error = cf_lite::new_error(code, std::move(description));
}

}  // namespace

extern "C" {

CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data, CFOptionFlags,
                                               CFPropertyListFormat* format, CFErrorRef* error) {
    if (error) *error = nullptr;
    return cf_lite::guarded(
        [&]() -> CFPropertyListRef {
            const auto* bytes = cf_lite::lookup_as<CFLiteData>(data);
            if (!bytes) {
                set_error(error, kCFPropertyListReadCorruptError, "no data");
                return nullptr;
            }
            std::string why;
            CFTypeRef value = cf_lite::read_property_list(bytes->bytes, why);
            if (!value) {
                set_error(error, kCFPropertyListReadCorruptError, why);
                return nullptr;
            }
            if (format) *format = kCFPropertyListXMLFormat_v1_0;
            return value;
        },
        CFPropertyListRef{nullptr});
}

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList,
                                   CFPropertyListFormat format, CFOptionFlags, CFErrorRef* error) {
    if (error) *error = nullptr;
    return cf_lite::guarded(
        [&]() -> CFDataRef {
            if (format != kCFPropertyListXMLFormat_v1_0) {
                set_error(error, kCFPropertyListWriteInvalidError,
                          "only XML property lists are written");
                return nullptr;
            }
            std::string text;
            std::string why;
            if (!cf_lite::write_property_list(propertyList, text, why)) {
                set_error(error, kCFPropertyListWriteInvalidError, why);
                return nullptr;
            }
            return cf_lite::new_data(std::move(text));
        },
        CFDataRef{nullptr});
}

}  // extern "C"
