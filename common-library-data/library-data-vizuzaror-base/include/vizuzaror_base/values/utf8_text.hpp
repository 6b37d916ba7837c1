#pragma once
// Strict UTF-8 validation with the position and length of the first invalid sequence, and
// lossy decoding.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vizuzaror_base {

// Where bytes stop being UTF-8: the count of valid bytes before the first invalid sequence and
// that sequence's length, or no length when the bytes end inside a sequence.
struct Utf8Error {
    std::size_t valid_up_to = 0;
    std::optional<std::size_t> error_len;

    // The first invalid sequence of the bytes; none when all of them are UTF-8.
    static std::optional<Utf8Error> check(std::string_view bytes);
    // "Utf8Error { valid_up_to: 2, error_len: Some(1) }", or its multi-line form.
    std::string debug_text(bool pretty) const;

    friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

// The bytes as UTF-8 text, each invalid sequence (or an unfinished one at the end) replaced by
// one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace vizuzaror_base
