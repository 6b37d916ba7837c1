/*
 * Turns bytes into uppercase hex text and back. Decoding takes two passes: percent escapes are
 * resolved first, then the result is read as pairs of hex digits, so "%34%31" becomes "41" and
 * then the single byte 0x41. Encoding writes plain digits and needs no escapes.
 */
#include "tmp_url_hex.hpp"

namespace vudo_crash_collection::detail {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Writes exactly 2 * count characters and no NUL, so the caller provides the room and any
// terminator. The byte 0x3F becomes "3F".
void hex_upper_into(char* out, const void* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[p[i] >> 4];
        out[2 * i + 1] = kDigits[p[i] & 0xF];
    }
}

std::string to_url_hex_string(std::string_view bytes) {
    std::string out(2 * bytes.size(), '\0');
    hex_upper_into(out.data(), bytes.data(), bytes.size());
    return out;
}

vizuzaror_base::CrateResult<std::string> from_url_hex_string(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it is; the second pass then
        // refuses it as an invalid digit.
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
            hex_digit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    std::string bytes;
    bytes.reserve(decoded.size() / 2);
    for (std::size_t i = 0; i < decoded.size(); i += 2) {
        const std::string_view pair = std::string_view(decoded).substr(i, 2);
        const int high = hex_digit(pair[0]);
        // An odd number of digits leaves a last pair of one character, which fails here: "414"
        // reports "4". Empty text gives an empty result.
        const int low = pair.size() == 2 ? hex_digit(pair[1]) : -1;
        if (high < 0 || low < 0)
            return std::unexpected(
                VIZ_ERR("from_str_radix error: invalid digit in \"" + std::string(pair) + "\""));
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace vudo_crash_collection::detail
