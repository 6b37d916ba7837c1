#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "core_foundation_lite/cf_string.h"
#include "values.hpp"

namespace {

// The code points of well-formed UTF-8 text, one at a time.
struct Utf8Reader {
    const std::string& text;
    std::size_t at = 0;

    bool done() const { return at >= text.size(); }
    // The next code point, or -1 for a malformed sequence.
    long next() {
        const auto lead = static_cast<unsigned char>(text[at++]);
        if (lead < 0x80) return lead;
        int more = 0;
        long point = 0;
        long least = 0;
        if ((lead & 0xE0) == 0xC0) {
            more = 1, point = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, point = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, point = lead & 0x07, least = 0x10000;
        } else {
            return -1;
        }
        for (; more > 0; --more) {
            if (done()) return -1;
            const auto byte = static_cast<unsigned char>(text[at++]);
            if ((byte & 0xC0) != 0x80) return -1;
            point = (point << 6) | (byte & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
        return point;
    }
};

std::u16string utf16_of(const std::string& text) {
    std::u16string units;
    for (Utf8Reader reader{text}; !reader.done();) {
        const long point = reader.next();
        if (point >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
    }
    return units;
}

bool is_ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

struct ConstantStrings {
    std::mutex lock;
    std::unordered_map<std::string, const CFLiteString*> by_text;
};

// Constants are used by every thread until the process ends: never destroyed.
ConstantStrings& constant_strings() {
    static auto* strings = new ConstantStrings();
    return *strings;
}

}  // namespace

bool CFLiteString::equals(const Object& other) const {
    return text == static_cast<const CFLiteString&>(other).text;
}

CFHashCode CFLiteString::hash() const { return cf_lite::hash_bytes(text.data(), text.size()); }

namespace cf_lite {

CFHashCode hash_bytes(const void* bytes, std::size_t length) {
    CFHashCode hash = 14695981039346656037ull;
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i) hash = (hash ^ at[i]) * 1099511628211ull;
    return hash;
}

bool valid_utf8(const std::string& text) {
    for (Utf8Reader reader{text}; !reader.done();)
        if (reader.next() < 0) return false;
    return true;
}

CFStringRef new_string(std::string utf8) {
    auto* string = new (std::nothrow) CFLiteString(std::move(utf8), false);
    publish(string);
    return string;
}

}  // namespace cf_lite

extern "C" {

CFStringRef CFStringMakeConstant(const char* text) {
    if (!text) return nullptr;
    return cf_lite::guarded(
        [&]() -> CFStringRef {
            ConstantStrings& strings = constant_strings();
            std::lock_guard hold(strings.lock);
            auto [entry, made] = strings.by_text.try_emplace(text, nullptr);
            if (made) {
                entry->second = new CFLiteString(text, true);
                cf_lite::publish(entry->second);
            }
            return entry->second;
        },
        CFStringRef{nullptr});
}

CFTypeID CFStringGetTypeID(void) { return CFLiteString::kType; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
    if (!text) return nullptr;
    return cf_lite::guarded(
        [&]() -> CFStringRef {
            std::string utf8(text);
            if (encoding == kCFStringEncodingASCII  ? !is_ascii(utf8)
                : encoding == kCFStringEncodingUTF8 ? !cf_lite::valid_utf8(utf8)
                                                    : true)
                return nullptr;
            return cf_lite::new_string(std::move(utf8));
        },
        CFStringRef{nullptr});
}

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef,
                                                 CFStringRef format, va_list arguments) {
    const auto* pattern = cf_lite::lookup_as<CFLiteString>(format);
    if (!pattern || pattern->text.find("%@") != std::string::npos) return nullptr;
    return cf_lite::guarded(
        [&]() -> CFStringRef {
            va_list measure;
            va_copy(measure, arguments);
            const int length = std::vsnprintf(nullptr, 0, pattern->text.c_str(), measure);
            va_end(measure);
            if (length < 0) return nullptr;
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            std::vsnprintf(text.data(), text.size(), pattern->text.c_str(), arguments);
            text.pop_back();
            return cf_lite::valid_utf8(text) ? cf_lite::new_string(std::move(text)) : nullptr;
        },
        CFStringRef{nullptr});
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef allocator, CFDictionaryRef options,
                                     CFStringRef format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CFStringRef made = CFStringCreateWithFormatAndArguments(allocator, options, format, arguments);
    va_end(arguments);
    return made;
}

CFIndex CFStringGetLength(CFStringRef string) {
    const auto* object = cf_lite::lookup_as<CFLiteString>(string);
    if (!object) return 0;
    CFIndex units = 0;
    for (Utf8Reader reader{object->text}; !reader.done();)
        units += reader.next() >= 0x10000 ? 2 : 1;
    return units;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
    const auto* object = cf_lite::lookup_as<CFLiteString>(string);
    if (!object || !buffer || bufferSize <= 0) return false;
    if (encoding != kCFStringEncodingUTF8 &&
        (encoding != kCFStringEncodingASCII || !is_ascii(object->text)))
        return false;
    if (static_cast<std::size_t>(bufferSize) <= object->text.size()) return false;
    std::memcpy(buffer, object->text.c_str(), object->text.size() + 1);
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
    const auto* object = cf_lite::lookup_as<CFLiteString>(string);
    return object && encoding == kCFStringEncodingUTF8 ? object->text.c_str() : nullptr;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    if (length < 0) return kCFNotFound;
    return encoding == kCFStringEncodingASCII ? length : length * 3;
}

CFComparisonResult CFStringCompare(CFStringRef left, CFStringRef right, CFStringCompareFlags) {
    const auto* a = cf_lite::lookup_as<CFLiteString>(left);
    const auto* b = cf_lite::lookup_as<CFLiteString>(right);
    if (!a || !b) return a ? kCFCompareGreaterThan : b ? kCFCompareLessThan : kCFCompareEqualTo;
    const int order =
        cf_lite::guarded([&] { return utf16_of(a->text).compare(utf16_of(b->text)); }, 0);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

}  // extern "C"
