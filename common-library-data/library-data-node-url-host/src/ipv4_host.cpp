/*
 * Decides whether an ASCII domain must be an IPv4 address, computes its 32-bit value and writes
 * such a value in dotted decimal. ends_in_a_number and parse_ipv4 split the domain in the same way
 * and both drop one empty part after a trailing dot, so they agree on which label is last. The
 * first looks at that label alone; the second requires a number in every part.
 */
#include "ipv4_host.hpp"

#include <algorithm>
#include <vector>

#include "hex_digit.hpp"

namespace node_url_host {

namespace {

// Above every value a part may take, so that a long run of digits cannot overflow.
constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 32;

std::vector<std::string_view> parts_of(std::string_view domain) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = domain.find('.', start);
        // Without a further dot the length is huge and substr cuts it at the end. Even an empty
        // domain gives one, empty, part, so back() has an element for the callers.
        parts.push_back(domain.substr(start, dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// One part: decimal, hexadecimal after "0x" or "0X" (nothing after it is 0), octal after a
// leading "0"; capped at kTooLarge.
std::optional<std::uint64_t> parse_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        const int digit = hex_digit_value(c);
        if (digit < 0 || digit >= radix) return std::nullopt;
        // Once capped the value stays capped, while later characters are still checked as digits.
        value = std::min(value * static_cast<std::uint64_t>(radix) + static_cast<unsigned>(digit),
                         kTooLarge);
    }
    return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
    std::vector<std::string_view> parts = parts_of(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        // Only one empty part goes: 1.2.3.4.. still ends in an empty label and so remains a
        // domain.
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // Digits alone are enough, even where parse_number fails: 09 is no octal number, yet foo.09
    // must count as numeric so that parse_ipv4 refuses it.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return parse_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view domain) {
    std::vector<std::string_view> parts = parts_of(domain);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = parse_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t index = 0; index + 1 < numbers.size(); ++index)
        if (numbers[index] > 255) return std::nullopt;
    // The last number fills the bytes that the others leave.
    const int last_bytes = 5 - static_cast<int>(numbers.size());
    // With three numbers two bytes are left, so 1.2.65535 passes and 1.2.65536 does not. A single
    // number has the limit 2^32, which kTooLarge just reaches, so capped values fail too.
    if (numbers.back() >= (std::uint64_t{1} << (8 * last_bytes))) return std::nullopt;
    std::uint64_t address = numbers.back();
    // The first number goes to the top byte: 127.1 is 1 + (127 << 24), or 127.0.0.1.
    for (std::size_t index = 0; index + 1 < numbers.size(); ++index)
        address += numbers[index] << (8 * (3 - index));
    return static_cast<std::uint32_t>(address);
}

std::string ipv4_text(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string((address >> shift) & 0xFF);
        if (shift > 0) text += '.';
    }
    return text;
}

}  // namespace node_url_host
