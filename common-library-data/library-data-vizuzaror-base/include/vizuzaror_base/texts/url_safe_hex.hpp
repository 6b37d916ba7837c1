#pragma once
// URL-safe text: bytes as upper-case hexadecimal digits, two per byte, high half first, with no
// prefix, separator, length or compression. It needs no escaping in a URL path, a command line
// or a file name.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct StringByteShip {
    static std::string from_byte_to_string_url_safe(std::span<const std::uint8_t> bytes);
    static std::string from_byte_to_string_url_safe(std::string_view bytes);

    // Percent-decodes the text first (a "%" without two hexadecimal digits stays), requires
    // UTF-8, then reads the bytes in pairs, either letter case; an odd last byte is ignored.
    static CrateResult<std::vector<std::uint8_t>> from_string_url_safe_to_byte(
        std::string_view text);
};

}  // namespace vizuzaror_base
