#include "integer_text.hpp"

#include <fmt/format.h>

namespace vizuzaror_base::detail {

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

std::string_view kind_name(IntErrorKind kind) {
    switch (kind) {
        case IntErrorKind::Empty:
            return "Empty";
        case IntErrorKind::InvalidDigit:
            return "InvalidDigit";
        case IntErrorKind::PosOverflow:
            return "PosOverflow";
        case IntErrorKind::NegOverflow:
            return "NegOverflow";
    }
    return "InvalidDigit";
}

}  // namespace

std::expected<std::int64_t, IntErrorKind> read_integer(std::string_view text, unsigned radix,
                                                       std::int64_t min, std::int64_t max) {
    if (text.empty()) return std::unexpected(IntErrorKind::Empty);
    bool negative = false;
    if (text[0] == '+' || (text[0] == '-' && min < 0)) {
        negative = text[0] == '-';
        text.remove_prefix(1);
        if (text.empty()) return std::unexpected(IntErrorKind::InvalidDigit);
    }
    __extension__ typedef __int128 Wide;
    Wide value = 0;
    for (char c : text) {
        const int d = digit_value(c);
        if (d >= static_cast<int>(radix)) return std::unexpected(IntErrorKind::InvalidDigit);
        value = value * radix + (negative ? -d : d);
        if (value < min) return std::unexpected(IntErrorKind::NegOverflow);
        if (value > max) return std::unexpected(IntErrorKind::PosOverflow);
    }
    return static_cast<std::int64_t>(value);
}

std::string int_error_text(IntErrorKind kind, bool detailed) {
    if (detailed) return fmt::format("ParseIntError {{\n    kind: {},\n}}", kind_name(kind));
    return fmt::format("ParseIntError {{ kind: {} }}", kind_name(kind));
}

}  // namespace vizuzaror_base::detail
