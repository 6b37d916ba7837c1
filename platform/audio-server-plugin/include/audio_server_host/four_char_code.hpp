#pragma once
// The text of a four-character code ("bxon", "uid "), or its number in decimal when its bytes
// are not all printable; and the code of a four-character text.

#include <string>
#include <string_view>

#include "audio_server_plugin/audio_types.h"

namespace audio_server_host {

std::string four_char_text(UInt32 code);
constexpr UInt32 four_char_code(std::string_view text) {
    return AUDIO_FOUR_CHAR_CODE(text[0], text[1], text[2], text[3]);
}

}  // namespace audio_server_host
