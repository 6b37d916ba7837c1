#pragma once
// Text conversions of raw bytes from the operating system (names, values, link targets).

#include <string>
#include <string_view>

namespace vizuzaror_base::detail {

// The bytes in double quotes: quotes, backslashes and control characters escaped, code points
// of valid UTF-8 kept, every byte outside a valid sequence written as \xNN.
std::string debug_quoted(std::string_view bytes);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Whether the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace vizuzaror_base::detail
