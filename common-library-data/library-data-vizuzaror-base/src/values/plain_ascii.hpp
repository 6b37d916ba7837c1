#pragma once
// The check behind the string helpers' fast paths: a text of printable ASCII without white space
// and without the given bytes needs none of their general steps.

#include <string_view>

namespace vizuzaror_base::detail {

template <char... Excluded>
bool is_plain_ascii_without(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || ((c == Excluded) || ...)) return false;
    }
    return true;
}

}  // namespace vizuzaror_base::detail
