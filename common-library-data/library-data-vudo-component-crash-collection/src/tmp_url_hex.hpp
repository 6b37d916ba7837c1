#pragma once
// Bytes as URL-safe upper-case hexadecimal text and back.

#include <cstddef>
#include <string>
#include <string_view>

#include "vizuzaror_base/crate_error.hpp"

namespace vudo_crash_collection::detail {

// Writes two upper-case hexadecimal digits per byte into `out` (2 * count characters).
void hex_upper_into(char* out, const void* bytes, std::size_t count);

std::string to_url_hex_string(std::string_view bytes);

// Percent-decodes the text, then reads pairs of hexadecimal digits.
vizuzaror_base::CrateResult<std::string> from_url_hex_string(std::string_view text);

}  // namespace vudo_crash_collection::detail
