#include "utf8_decode.hpp"

namespace vizuzaror_base::detail {

std::size_t utf8_decode(std::string_view text, std::size_t at, char32_t& out, bool* truncated) {
    if (truncated) *truncated = false;
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t cp;
    // 0xC0 and 0xC1 could only begin overlong forms, so they begin no sequence at all.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (at + k >= text.size()) {
            if (truncated) *truncated = true;
            return 0;
        }
        const auto b = static_cast<unsigned char>(text[at + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
        // Reject overlong, surrogate and out-of-range forms as early as the second byte shows them.
        if (k == 1 && len == 3 && ((b0 == 0xE0 && b < 0xA0) || (b0 == 0xED && b >= 0xA0))) return 0;
        if (k == 1 && len == 4 && ((b0 == 0xF0 && b < 0x90) || (b0 == 0xF4 && b >= 0x90))) return 0;
    }
    out = cp;
    return len;
}

}  // namespace vizuzaror_base::detail
