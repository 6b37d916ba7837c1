/*
 * Converts between the text of an IPv6 address and its eight 16-bit pieces. parse_ipv6 fills the
 * pieces from the left, remembers where "::" stood and finally shifts what followed it to the
 * right end; read_ipv4_tail takes over when a dot shows that the rest is dotted decimal. ipv6_text
 * goes the other way and picks the run of zeros to compress afresh, whatever the input compressed.
 */
#include "ipv6_host.hpp"

#include <utility>

#include "hex_digit.hpp"

namespace node_url_host {

namespace {

// The dotted IPv4 address that ends the text from `at`, into the pieces from `piece` on (two of
// them); false for anything else.
bool read_ipv4_tail(std::string_view text, std::size_t at, Ipv6Address& address,
                    std::size_t& piece) {
    // Needs `piece` to be at most 6 and both target pieces to be zero, since each number is added
    // to what its piece holds.
    int numbers_seen = 0;
    while (at < text.size()) {
        if (numbers_seen > 0) {
            if (text[at] != '.' || numbers_seen >= 4) return false;
            ++at;
        }
        if (at >= text.size() || !is_digit(text[at])) return false;
        // -1 means no digit read yet, which tells a lone 0, which is allowed, from a 0 with more
        // digits behind it.
        int value = -1;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            const int digit = text[at] - '0';
            if (value == 0) return false;  // no leading zero
            value = value < 0 ? digit : value * 10 + digit;
            if (value > 255) return false;
        }
        // Two numbers share a piece, the first in the high byte: 127.0 becomes 0x7f00.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + value);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
    }
    return numbers_seen == 4;
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
    Ipv6Address address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t at = 0;
    if (at < text.size() && text[at] == ':') {
        if (at + 1 >= text.size() || text[at + 1] != ':') return std::nullopt;
        at += 2;
        // "::" takes up one piece itself, left at zero, so it stands for at least one zero piece;
        // `compress` is the index just after it.
        compress = ++piece;
    }
    while (at < text.size()) {
        if (piece == 8) return std::nullopt;
        if (text[at] == ':') {
            if (compress) return std::nullopt;
            ++at;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // Stops after four digits, so a fifth, as in 12345::, is met below as a character that is
        // no colon and refuses the text.
        for (; length < 4 && at < text.size() && hex_digit_value(text[at]) >= 0; ++length, ++at)
            value = value * 16 + static_cast<unsigned>(hex_digit_value(text[at]));
        if (at < text.size() && text[at] == '.') {
            if (length == 0 || piece > 6) return std::nullopt;
            // The digits just read as hexadecimal were decimal, so reading starts again at the
            // first of them.
            if (!read_ipv4_tail(text, at - length, address, piece)) return std::nullopt;
            at = text.size();
            break;
        }
        if (at < text.size() && text[at] == ':') {
            // A single colon may not end the text; in "1::" the second colon is still to come and
            // is handled at the top of the loop.
            if (++at == text.size()) return std::nullopt;
        } else if (at < text.size()) {
            return std::nullopt;
        }
        address[piece++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // The pieces after the compressed run move to the end.
        std::size_t swaps = piece - *compress;
        // For 1::2:3 `compress` is 2 and `piece` 4: the 3 moves from index 3 to 7, then the 2 from
        // index 2 to 6, leaving zeros between. Going from the last piece down keeps their order.
        for (std::size_t last = 7; last != 0 && swaps > 0; --last, --swaps)
            std::swap(address[last], address[*compress + swaps - 1]);
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string ipv6_text(const Ipv6Address& address) {
    // The first longest run of two or more zero pieces.
    std::optional<std::size_t> compress;
    std::size_t best = 1;
    for (std::size_t start = 0; start < 8;) {
        std::size_t end = start;
        while (end < 8 && address[end] == 0) ++end;
        // Starting from 1 leaves a lone zero piece uncompressed, and the strict comparison keeps
        // the earlier of two equal runs.
        if (end - start > best) {
            best = end - start;
            compress = start;
        }
        start = end == start ? start + 1 : end;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string text;
    for (std::size_t index = 0; index < 8; ++index) {
        if (compress && index == *compress) {
            // Past index 0 the piece before has already written one of the two colons.
            text += index == 0 ? "::" : ":";
            index += best - 1;
            continue;
        }
        std::string digits;
        // Low digits come first, hence the insertion at the front; the test for empty digits makes
        // a zero piece "0".
        for (unsigned value = address[index]; digits.empty() || value > 0; value >>= 4)
            digits.insert(digits.begin(), kHex[value & 0xF]);
        text += digits;
        if (index != 7) text += ':';
    }
    return text;
}

}  // namespace node_url_host
