#include "vizuzaror_base/texts/url_safe_hex.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "positioned_text.hpp"

using vizuzaror_base::StringByteShip;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::string_view kHexSource = "src/texts/url_safe_hex.cpp";

std::string without_line_breaks(std::string text) {
    std::erase(text, '\n');
    return text;
}

}  // namespace

// Many random byte sequences, written by us and by xxd, and read back by us and by xxd -r.
TEST(UrlSafeHex, AgreesWithXxdBothWays) {
    std::mt19937_64 random(20240305);
    std::vector<Bytes> inputs(400);
    std::string all_bytes;
    std::string all_text;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].resize(i < 4 ? i : random() % 600);
        for (auto& b : inputs[i]) b = static_cast<std::uint8_t>(random());
        const std::string text = StringByteShip::from_byte_to_string_url_safe(inputs[i]);
        ASSERT_EQ(text.size(), 2 * inputs[i].size());
        all_bytes.append(inputs[i].begin(), inputs[i].end());
        all_text += text;
    }
    const auto xxd_text = outside_tool::run("xxd -p -u", all_bytes);
    ASSERT_TRUE(xxd_text);
    EXPECT_EQ(without_line_breaks(*xxd_text), all_text);

    const auto xxd_bytes = outside_tool::run("xxd -r -p", all_text);
    ASSERT_TRUE(xxd_bytes);
    EXPECT_EQ(*xxd_bytes, all_bytes);

    // Our reader takes xxd's text with some digits in lower case and some percent-escaped.
    std::string mangled;
    for (char c : without_line_breaks(*xxd_text)) {
        switch (random() % 4) {
            case 0:
                mangled += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                break;
            case 1:
                mangled += fmt::format("%{:02X}", c);
                break;
            case 2:
                mangled += fmt::format("%{:02x}", std::tolower(static_cast<unsigned char>(c)));
                break;
            default:
                mangled += c;
        }
    }
    const auto read = StringByteShip::from_string_url_safe_to_byte(mangled);
    ASSERT_TRUE(read) << read.error().compact();
    EXPECT_EQ(std::string(read->begin(), read->end()), all_bytes);
}

TEST(UrlSafeHex, WritesUpperCasePairs) {
    EXPECT_EQ(StringByteShip::from_byte_to_string_url_safe(Bytes{0x00, 0x0F, 0xA5, 0xFF}),
              "000FA5FF");
    EXPECT_EQ(StringByteShip::from_byte_to_string_url_safe(Bytes{}), "");
    EXPECT_EQ(StringByteShip::from_byte_to_string_url_safe(std::string_view("{}")), "7B7D");
}

TEST(UrlSafeHex, ReadsLeniently) {
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"000fa5ff", {0x00, 0x0F, 0xA5, 0xFF}},
        {"000FA5FF", {0x00, 0x0F, 0xA5, 0xFF}},
        {"%41%42", {0xAB}},  // the escapes give the characters A and B first
        {"%61%62", {0xAB}},  // lower-case letters through escapes
        {"ABC", {0xAB}},     // an odd last character is ignored
        {"A", {}},
        {"", {}},
        {"+A", {0x0A}},    // a pair may be a sign and one digit
        {"%2B0", {0x00}},  // "+0" once decoded
    };
    for (const auto& c : cases) {
        const auto bytes = StringByteShip::from_string_url_safe_to_byte(c.text);
        ASSERT_TRUE(bytes) << c.text << ": " << bytes.error().compact();
        EXPECT_EQ(*bytes, c.bytes) << c.text;
    }
}

TEST(UrlSafeHex, PairFailures) {
    const char* const kInvalidDigit =
        "from_str_radix error: ParseIntError {\n    kind: InvalidDigit,\n}, 16, ";
    const struct {
        const char* text;
        const char* pair;
    } cases[] = {
        {"-A", "-A"},
        {"A ", "A "},
        {"zz", "ZZ"},
        {"0a0g", "0G"},
        {"%4", "%4"},  // not an escape: stays as it is
        {"%zz", "%Z"},
        {"%2541", "%4"},  // decoded once only: %25 gives "%", then "41" stays
        {"++", "++"},
        {"\xC3\xA9", "\xC3\x83\xC2\xA9"},  // each UTF-8 byte of é is a character of its own
    };
    for (const auto& c : cases) {
        const auto bytes = StringByteShip::from_string_url_safe_to_byte(c.text);
        ASSERT_FALSE(bytes) << c.text;
        ASSERT_EQ(bytes.error().size(), 1u);
        EXPECT_EQ(
            positioned_text::message_after(positioned_text::element(bytes.error(), 0), kHexSource),
            kInvalidDigit + std::string(c.pair))
            << c.text;
    }
}

TEST(UrlSafeHex, Utf8Failures) {
    const struct {
        const char* text;
        const char* rendering;
    } cases[] = {
        {"%FF",
         "FromUtf8Error {\n    bytes: [\n        255,\n    ],\n    error: Utf8Error {\n"
         "        valid_up_to: 0,\n        error_len: Some(\n            1,\n        ),\n    "
         "},\n}"},
        // A sequence cut off by the end of the text has no error length.
        {"41%E2%82",
         "FromUtf8Error {\n    bytes: [\n        52,\n        49,\n        226,\n        130,\n"
         "    ],\n    error: Utf8Error {\n        valid_up_to: 2,\n        error_len: None,\n"
         "    },\n}"},
        // Two bytes that begin a sequence, then one that does not continue it.
        {"%E2%82A",
         "FromUtf8Error {\n    bytes: [\n        226,\n        130,\n        65,\n    ],\n"
         "    error: Utf8Error {\n        valid_up_to: 0,\n        error_len: Some(\n"
         "            2,\n        ),\n    },\n}"},
        {"%C0%80",
         "FromUtf8Error {\n    bytes: [\n        192,\n        128,\n    ],\n"
         "    error: Utf8Error {\n        valid_up_to: 0,\n        error_len: Some(\n"
         "            1,\n        ),\n    },\n}"},
    };
    for (const auto& c : cases) {
        const auto bytes = StringByteShip::from_string_url_safe_to_byte(c.text);
        ASSERT_FALSE(bytes) << c.text;
        ASSERT_EQ(bytes.error().size(), 1u);
        EXPECT_EQ(
            positioned_text::message_after(positioned_text::element(bytes.error(), 0), kHexSource),
            "from_url_safe_string error: " + std::string(c.rendering) + ", " + c.text)
            << c.text;
    }
}
