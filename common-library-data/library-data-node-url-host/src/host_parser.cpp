/*
 * Turns the written host of a URL into its serialised form, or into nothing. parse_host picks one
 * of three paths: brackets lead to the IPv6 reader and writer, a scheme that is not special leads
 * to opaque_host, and the rest is percent-decoded, mapped to ASCII, checked and, if it ends in a
 * number, read as IPv4. The order matters, since each step judges what the one before it produced.
 */
#include "host_parser.hpp"

#include "domain_to_ascii.hpp"
#include "hex_digit.hpp"
#include "ipv4_host.hpp"
#include "ipv6_host.hpp"

namespace node_url_host {

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

bool is_forbidden_host_byte(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' ||
           c == ':' || c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' ||
           c == ']' || c == '^' || c == '|';
}

// Stricter than the host rule, above all for "%": decoding runs only once, so a%2520b arrives here
// as a%20b and is refused.
bool is_forbidden_domain_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return is_forbidden_host_byte(c) || byte <= 0x1F || c == '%' || byte == 0x7F;
}

// Every "%" and two hexadecimal digits as the byte they give; any other "%" stays.
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size() && hex_digit_value(text[at + 1]) >= 0 &&
            hex_digit_value(text[at + 2]) >= 0) {
            out += static_cast<char>(hex_digit_value(text[at + 1]) * 16 +
                                     hex_digit_value(text[at + 2]));
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out;
}

std::optional<std::string> opaque_host(std::string_view input) {
    std::string host;
    for (const char c : input) {
        // "%" passes this test, so an escape such as ex%41mple is kept undecoded.
        if (is_forbidden_host_byte(c)) return std::nullopt;
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x1F || byte >= 0x7F) {
            host += '%';
            host += kHex[byte >> 4];
            host += kHex[byte & 0xF];
        } else {
            host += c;
        }
    }
    return host;
}

}  // namespace

std::optional<std::string> parse_host(std::string_view input, bool special) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::nullopt;
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return "[" + ipv6_text(*address) + "]";
    }
    if (!special) return opaque_host(input);
    auto domain = domain_to_ascii(percent_decoded(input));
    if (!domain) return std::nullopt;
    for (const char c : *domain)
        if (is_forbidden_domain_byte(c)) return std::nullopt;
    // Asked of the mapped text, so %30x7f.1, by now 0x7f.1, counts as an address. Past this point
    // a failed parse refuses the host; it never falls back to a domain.
    if (!ends_in_a_number(*domain)) return domain;
    const auto address = parse_ipv4(*domain);
    if (!address) return std::nullopt;
    return ipv4_text(*address);
}

}  // namespace node_url_host
