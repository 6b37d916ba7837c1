/*
 * Writes a code as four characters, highest byte first (0x6E6F7065 gives "nope"), or in decimal if
 * a byte is not printable ASCII.
 */
#include "audio_server_host/four_char_code.hpp"

namespace audio_server_host {

std::string four_char_text(UInt32 code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((code >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) return std::to_string(code);
        text.push_back(c);
    }
    return text;
}

}  // namespace audio_server_host
