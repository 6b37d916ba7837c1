#pragma once
// ASCII-only letter case helpers: other bytes, UTF-8 included, pass unchanged.

#include <string>
#include <string_view>

namespace vizuzaror_base {

std::string ascii_lower(std::string_view text);
bool ascii_lower_equal(std::string_view a, std::string_view b);

}  // namespace vizuzaror_base
