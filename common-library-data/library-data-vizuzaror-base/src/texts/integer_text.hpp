#pragma once
// Standard integer reading of a whole text: an optional sign, then digits of the radix only.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vizuzaror_base::detail {

enum class IntErrorKind { Empty, InvalidDigit, PosOverflow, NegOverflow };

// Reads the whole text as an integer in [min, max]. A '+' may lead; a '-' only when min < 0.
// A sign alone, a blank or any other character is an invalid digit.
std::expected<std::int64_t, IntErrorKind> read_integer(std::string_view text, unsigned radix,
                                                       std::int64_t min, std::int64_t max);

// "ParseIntError { kind: InvalidDigit }", or over several lines when detailed.
std::string int_error_text(IntErrorKind kind, bool detailed);

}  // namespace vizuzaror_base::detail
