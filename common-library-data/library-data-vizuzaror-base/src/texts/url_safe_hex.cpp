#include "vizuzaror_base/texts/url_safe_hex.hpp"

#include <fmt/format.h>

#include <optional>

#include "../values/utf8_decode.hpp"
#include "integer_text.hpp"
#include "percent_decode.hpp"

namespace vizuzaror_base {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Where the bytes stop being UTF-8: the valid prefix, and the length of the invalid sequence
// after it (absent when the bytes end inside a sequence that could still be valid).
struct Utf8Failure {
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;
};

std::optional<Utf8Failure> find_utf8_failure(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        char32_t cp = 0;
        bool truncated = false;
        const std::size_t len = detail::utf8_decode(bytes, at, cp, &truncated);
        if (len != 0) {
            at += len;
            continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // Two-byte leads below 0xC2 only begin overlong forms.
        if (lead == 0xC0 || lead == 0xC1) return Utf8Failure{at, 1};
        if (truncated) return Utf8Failure{at, std::nullopt};
        // The longest start of the remaining bytes that is still the beginning of a sequence.
        std::size_t invalid = 1;
        for (std::size_t k = 2; k <= 3 && at + k <= bytes.size(); ++k) {
            detail::utf8_decode(bytes.substr(at, k), 0, cp, &truncated);
            if (truncated) invalid = k;
        }
        return Utf8Failure{at, invalid};
    }
    return std::nullopt;
}

std::string utf8_failure_text(std::string_view bytes, const Utf8Failure& failure) {
    std::string out = "FromUtf8Error {\n    bytes: [\n";
    for (unsigned char b : bytes) out += fmt::format("        {},\n", b);
    out += fmt::format("    ],\n    error: Utf8Error {{\n        valid_up_to: {},\n",
                       failure.valid_up_to);
    if (failure.error_len) {
        out += fmt::format("        error_len: Some(\n            {},\n        ),\n",
                           *failure.error_len);
    } else {
        out += "        error_len: None,\n";
    }
    return out + "    },\n}";
}

// The pair as two characters whose code points are its byte values, in UTF-8.
std::string pair_as_text(char high, char low) {
    std::string out;
    for (char c : {high, low}) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string StringByteShip::from_byte_to_string_url_safe(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string StringByteShip::from_byte_to_string_url_safe(std::string_view bytes) {
    return from_byte_to_string_url_safe(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

CrateResult<std::vector<std::uint8_t>> StringByteShip::from_string_url_safe_to_byte(
    std::string_view text) {
    const std::string decoded = detail::percent_decode_lenient(text);
    if (const auto failure = find_utf8_failure(decoded)) {
        return std::unexpected(
            VIZ_ERR("from_url_safe_string error: " + utf8_failure_text(decoded, *failure) + ", " +
                    std::string(text)));
    }
    std::vector<std::uint8_t> out;
    out.reserve(decoded.size() / 2);
    for (std::size_t at = 0; at + 1 < decoded.size(); at += 2) {
        const char pair[2] = {ascii_upper(decoded[at]), ascii_upper(decoded[at + 1])};
        const auto value = detail::read_integer(std::string_view(pair, 2), 16, 0, 0xFF);
        if (!value) {
            return std::unexpected(
                VIZ_ERR("from_str_radix error: " + detail::int_error_text(value.error(), true) +
                        ", 16, " + pair_as_text(pair[0], pair[1])));
        }
        out.push_back(static_cast<std::uint8_t>(*value));
    }
    return out;
}

}  // namespace vizuzaror_base
