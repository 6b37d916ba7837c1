#pragma once
// Texts that cross the C interface as raw bytes: a NUL-terminated byte string, or a pointer and
// a byte count. The views point into the caller's bytes and live only as long as they do.

#include <cstdint>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct PointerStr {
    // The bytes before the first zero byte, each invalid UTF-8 sequence replaced by U+FFFD;
    // the empty text for a null pointer.
    static std::string string_from_c_char_ptr(const char* ptr);
    // The bytes before the first zero byte when they are UTF-8; a null pointer is an error.
    static CrateResult<std::string_view> str_from_c_char_ptr(const char* ptr);
    // Exactly `count` bytes, zero bytes included, when they are UTF-8. A count of 0 gives the
    // empty view whatever the pointer; a null pointer with a count above 0 is an error.
    static CrateResult<std::string_view> str_from_buffer_ptr(const void* ptr, std::uint64_t count);
};

}  // namespace vizuzaror_base
