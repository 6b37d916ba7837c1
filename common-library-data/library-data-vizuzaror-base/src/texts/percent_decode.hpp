#pragma once
// Lenient percent-decoding of URL components.

#include <string>
#include <string_view>

namespace vizuzaror_base::detail {

// Every "%" followed by two hexadecimal digits (either case) becomes the byte they give; any
// other "%", "+" and every other character are copied unchanged.
std::string percent_decode_lenient(std::string_view text);

}  // namespace vizuzaror_base::detail
