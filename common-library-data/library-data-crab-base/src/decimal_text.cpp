#include "decimal_text.hpp"

namespace crab_base::detail {

std::string decimal_fault(std::string_view text, std::int64_t min, std::int64_t max,
                          std::int64_t& value) {
    if (text.empty()) return "cannot parse integer from empty string";
    bool negative = false;
    std::string_view digits = text;
    if (digits.front() == '+' || (digits.front() == '-' && min < 0)) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
        if (digits.empty()) return "invalid digit found in string";
    }
    // Magnitudes are kept one past the range, so an overlong text cannot wrap around.
    const std::uint64_t limit =
        negative ? static_cast<std::uint64_t>(-min) : static_cast<std::uint64_t>(max);
    std::uint64_t magnitude = 0;
    bool over = false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return "invalid digit found in string";
        if (!over) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        over = over || magnitude > limit;
    }
    if (over)
        return negative ? "number too small to fit in target type"
                        : "number too large to fit in target type";
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return "";
}

}  // namespace crab_base::detail
