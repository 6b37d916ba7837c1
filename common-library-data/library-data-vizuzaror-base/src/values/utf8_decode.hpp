#pragma once
// Strict UTF-8 decoding of one code point, shared by the text helpers.

#include <cstddef>
#include <string_view>

namespace vizuzaror_base::detail {

// Decodes the code point at `at`. Returns its length in bytes, or 0 when the bytes there are
// not a valid sequence (overlong forms, surrogates and values above U+10FFFF are invalid);
// `truncated` tells whether the text ended inside an otherwise valid sequence.
std::size_t utf8_decode(std::string_view text, std::size_t at, char32_t& out,
                        bool* truncated = nullptr);

}  // namespace vizuzaror_base::detail
