#pragma once
// The kinds of value behind the references: each is the structure its C reference type names,
// so a reference converts to its object and back without a cast.

#include <string>
#include <utility>
#include <vector>

#include "core_foundation_lite/cf_number.h"
#include "core_foundation_lite/cf_uuid.h"
#include "object.hpp"

struct CFLiteString final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kStringType;
    CFLiteString(std::string utf8, bool constant)
        : Object(kType, constant), text(std::move(utf8)) {}
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const std::string text;  // UTF-8
};

struct CFLiteNumber final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kNumberType;
    CFLiteNumber(CFNumberType sized_type, long long whole, double real)
        : Object(kType, false), type(sized_type), integer(whole), floating(real) {}
    bool is_float() const;
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const CFNumberType type;  // one of the sized types
    const long long integer;  // the value of an integer type
    const double floating;    // the value of a floating-point type
};

struct CFLiteBoolean final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kBooleanType;
    explicit CFLiteBoolean(bool truth) : Object(kType, true), value(truth) {}
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const bool value;
};

struct CFLiteURL final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kUrlType;
    CFLiteURL(std::string absolute, bool is_directory)
        : Object(kType, false), path(std::move(absolute)), directory(is_directory) {}
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const std::string path;  // absolute, without a trailing separator except for "/"
    const bool directory;
};

struct CFLiteUUID final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kUuidType;
    CFLiteUUID(const CFUUIDBytes& value, bool constant) : Object(kType, constant), bytes(value) {}
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const CFUUIDBytes bytes;
};

struct CFLiteData final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kDataType;
    explicit CFLiteData(std::string content) : Object(kType, false), bytes(std::move(content)) {}
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const std::string bytes;
};

// Containers hold one reference to each member, released with the container.
struct CFLiteArray final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kArrayType;
    explicit CFLiteArray(std::vector<CFTypeRef> retained)
        : Object(kType, false), values(std::move(retained)) {}
    ~CFLiteArray() override;
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const std::vector<CFTypeRef> values;
};

struct CFLiteDictionary final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kDictionaryType;
    explicit CFLiteDictionary(std::vector<std::pair<CFTypeRef, CFTypeRef>> retained)
        : Object(kType, false), entries(std::move(retained)) {}
    ~CFLiteDictionary() override;
    CFTypeRef find(CFTypeRef key) const;
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;  // keys distinct, in order made
};

struct CFLiteError final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kErrorType;
    CFLiteError(CFIndex error_code, std::string text)
        : Object(kType, false), code(error_code), description(std::move(text)) {}
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    const CFIndex code;
    const std::string description;
};

namespace cf_lite {

// FNV-1a over bytes: the hash of texts and byte sequences.
CFHashCode hash_bytes(const void* bytes, std::size_t length);

// New values, each with one reference, or nullptr when memory runs out.
CFStringRef new_string(std::string utf8);
CFDataRef new_data(std::string bytes);
CFNumberRef new_integer(long long value);
CFNumberRef new_real(double value);
// Takes one reference of each member.
CFArrayRef new_array(std::vector<CFTypeRef> retained);
CFDictionaryRef new_dictionary(std::vector<std::pair<CFTypeRef, CFTypeRef>> retained);
CFErrorRef new_error(CFIndex code, std::string description);

// Whether the bytes are well-formed UTF-8 (no surrogates, no overlong forms).
bool valid_utf8(const std::string& text);

// Runs the body; a failure to allocate inside it answers `failed`, so that no exception leaves
// a C entry.
template <class Body, class Result>
Result guarded(Body&& body, Result failed) {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

}  // namespace cf_lite
