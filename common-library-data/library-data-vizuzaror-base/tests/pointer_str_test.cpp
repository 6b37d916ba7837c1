/*
 * Checks how raw C pointers and byte buffers become text, and how invalid UTF-8 is reported on the
 * way. A table of byte sequences with their expected errors drives two tests, one against the
 * table itself and one against Python's decoder. The `PointerStr` tests then cover the owned form,
 * which replaces invalid sequences, and the two view forms, which return an error chain. Those
 * errors are matched by regular expression, because they hold a source line and an address that
 * vary.
 */
#include "vizuzaror_base/texts/pointer_str.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>

#include "vizuzaror_base/values/utf8_text.hpp"

namespace vb = vizuzaror_base;
using vb::PointerStr;

namespace {

std::string hex_of(std::string_view bytes) {
    std::string out;
    // The `unsigned char` matters: a negative `char` would be widened with its sign, so 0xFF would
    // format as ffffffff instead of ff and be cut to fit the buffer.
    for (unsigned char c : bytes) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// Uppercase hex without a prefix; the patterns that use it supply the `0x` themselves.
std::string address_of(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    return buf;
}

// Copies the bytes into memory of exactly that size, so that reading one byte more is caught.
std::unique_ptr<char[]> exact_copy(std::string_view bytes) {
    // No terminating NUL is added, so the result may only be read together with its size.
    auto out = std::make_unique<char[]>(bytes.size());
    std::memcpy(out.get(), bytes.data(), bytes.size());
    return out;
}

struct Utf8Case {
    std::string bytes;
    // Empty means that the bytes are valid.
    std::optional<vb::Utf8Error> error;
};

std::vector<Utf8Case> utf8_cases() {
    using E = vb::Utf8Error;
    // Each error is the count of valid bytes before the bad sequence, then that sequence's length,
    // or no length when the input ends inside a sequence that could still be completed. For
    // "x\xC3\xA9\xE2\x82" the valid part is 1 + 2 = 3 bytes, and E2 82 lacks its third byte, hence
    // {3, nullopt}. In "\xE1\x80\x41" the byte 41 cannot continue the sequence, so the length is
    // 2.
    return {
        {"", std::nullopt},
        {"abc", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {"\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", std::nullopt},
        {"\x80", E{0, 1}},
        {"ab\xFF", E{2, 1}},
        {"\xC0\x80", E{0, 1}},
        {"\xC1\xBF", E{0, 1}},
        {"\xC0", E{0, 1}},
        {"\xC2\x41", E{0, 1}},
        {"\xC3", E{0, std::nullopt}},
        {"\xE1\x80", E{0, std::nullopt}},
        {"\xE1\x80\x41", E{0, 2}},
        {"\xE0\x80\x80", E{0, 1}},
        {"\xED\xA0\x80", E{0, 1}},
        {"\xF0\x90\x80", E{0, std::nullopt}},
        {"\xF0\x90\x80\x41", E{0, 3}},
        {"\xF4\x90\x80\x80", E{0, 1}},
        {"\xF5\x80", E{0, 1}},
        {"x\xC3\xA9\xE2\x82", E{3, std::nullopt}},
        {"h\xFFi\xE1\x80", E{1, 1}},
    };
}

TEST(Utf8Error, TableOfSequences) {
    for (const auto& c : utf8_cases())
        EXPECT_EQ(vb::Utf8Error::check(c.bytes), c.error) << hex_of(c.bytes);
}

// Python's decoder reports the same position and length of the first invalid sequence and
// replaces the same sequences.
TEST(Utf8Error, AgreesWithPython) {
    std::string cmd =
        "python3 -c \"import sys\n"
        "for h in sys.argv[1:]:\n"
        "    b = bytes.fromhex(h)\n"
        "    try:\n"
        "        b.decode('utf-8'); e = 'valid'\n"
        "    except UnicodeDecodeError as x:\n"
        "        e = '%d %s' % (x.start, 'none' if x.reason == 'unexpected end of data' else x.end "
        "- x.start)\n"
        "    print(e, b.decode('utf-8', 'replace').encode().hex() or '-')\n"
        "\"";
    const auto cases = utf8_cases();
    // The quotes keep the empty case as an argument of its own. Without them Python would print
    // one line fewer and the later answers would be compared with the wrong cases.
    for (const auto& c : cases) cmd += " '" + hex_of(c.bytes) + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    // The script prints one line per argument in the same order, so reading one line per case
    // keeps both sides in step.
    for (const auto& c : cases) {
        char line[512] = {};
        ASSERT_TRUE(std::fgets(line, sizeof line, pipe.get()));
        std::string expected;
        if (c.error) {
            expected = std::to_string(c.error->valid_up_to) + " " +
                       (c.error->error_len ? std::to_string(*c.error->error_len) : "none");
        } else {
            expected = "valid";
        }
        const std::string lossy = hex_of(vb::utf8_lossy(c.bytes));
        // A "-" stands for empty output on both sides, and the newline is there because `fgets`
        // keeps it. For "h\xFFi\xE1\x80" the whole line is "1 1 68efbfbd69efbfbd".
        expected += " " + (lossy.empty() ? "-" : lossy) + "\n";
        EXPECT_EQ(line, expected) << hex_of(c.bytes);
    }
}

TEST(Utf8Error, DebugForms) {
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ((vb::Utf8Error{2, 1}.debug_text(false)),
              "Utf8Error { valid_up_to: 2, error_len: Some(1) }");
    EXPECT_EQ((vb::Utf8Error{2, 1}.debug_text(true)),
              "Utf8Error {\n    valid_up_to: 2,\n    error_len: Some(\n        1,\n    ),\n}");
    EXPECT_EQ((vb::Utf8Error{0, std::nullopt}.debug_text(true)),
              "Utf8Error {\n    valid_up_to: 0,\n    error_len: None,\n}");
}

TEST(PointerStr, OwnedTextReplacesInvalidSequences) {
    EXPECT_EQ(PointerStr::string_from_c_char_ptr(nullptr), "");
    EXPECT_EQ(PointerStr::string_from_c_char_ptr(""), "");
    EXPECT_EQ(PointerStr::string_from_c_char_ptr("\0abc"), "");
    EXPECT_EQ(PointerStr::string_from_c_char_ptr("h\xC3\xA9llo"), "h\xC3\xA9llo");
    // The cut-off pair E1 80 counts as one sequence and so gives a single replacement character,
    // not one per byte.
    EXPECT_EQ(PointerStr::string_from_c_char_ptr("h\xFFi\xE1\x80"), "h\uFFFDi\uFFFD");
}

const std::string kPosition = R"(src/texts/pointer_str\.cpp:\d+, )";

TEST(PointerStr, NulTerminatedView) {
    const char* text = "h\xC3\xA9llo";
    const auto view = PointerStr::str_from_c_char_ptr(text);
    ASSERT_TRUE(view.has_value());
    // The view points at the caller's own bytes, so it is valid only as long as they are.
    EXPECT_EQ(view->data(), text);
    // One byte for h, two for the accented letter and three for llo.
    EXPECT_EQ(view->size(), 6u);

    const auto empty = PointerStr::str_from_c_char_ptr("\0x");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const char* bad = "ab\xFF";
    const auto invalid = PointerStr::str_from_c_char_ptr(bad);
    ASSERT_FALSE(invalid.has_value());
    ASSERT_EQ(invalid.error().size(), 1u);
    // The element holds the UTF-8 error already rendered in its multi-line form, so line breaks
    // appear even though `debug_text(false)` is asked for. The pointer that was passed in follows
    // the colon.
    EXPECT_TRUE(std::regex_match(invalid.error().elements()[0]->debug_text(false),
                                 std::regex(kPosition +
                                            R"(Utf8Error \{\n    valid_up_to: 2,\n    )"
                                            R"(error_len: Some\(\n        1,\n    \),\n\}: 0x)" +
                                            address_of(bad))))
        << invalid.error().detailed();

    // Null is an error here, while the owned form turns it into an empty string.
    const auto null = PointerStr::str_from_c_char_ptr(nullptr);
    ASSERT_FALSE(null.has_value());
    EXPECT_TRUE(std::regex_match(null.error().elements()[0]->debug_text(false),
                                 std::regex(kPosition + "null pointer: 0x0")));
}

TEST(PointerStr, BufferView) {
    const auto zero = exact_copy(std::string("a\0b", 3));
    // The count alone decides the length, so a zero byte inside the buffer is kept as text.
    const auto with_zero = PointerStr::str_from_buffer_ptr(zero.get(), 3);
    ASSERT_TRUE(with_zero.has_value());
    EXPECT_EQ(*with_zero, std::string_view("a\0b", 3));
    EXPECT_EQ(with_zero->data(), zero.get());

    // No byte is read for a count of 0, whatever the pointer.
    for (const void* p : {static_cast<const void*>(nullptr), reinterpret_cast<const void*>(0x1)}) {
        const auto empty = PointerStr::str_from_buffer_ptr(p, 0);
        ASSERT_TRUE(empty.has_value());
        EXPECT_TRUE(empty->empty());
    }

    const std::uint8_t bytes[] = {0xC3, 0xA9};
    EXPECT_EQ(*PointerStr::str_from_buffer_ptr(bytes, 2), "\xC3\xA9");
    // A count of 1 cuts the two-byte character after its lead byte, which reports no error length.
    // The message gives the count before the address.
    const auto cut = PointerStr::str_from_buffer_ptr(bytes, 1);
    ASSERT_FALSE(cut.has_value());
    EXPECT_TRUE(std::regex_match(cut.error().elements()[0]->debug_text(false),
                                 std::regex(kPosition +
                                            R"(Utf8Error \{\n    valid_up_to: 0,\n    )"
                                            R"(error_len: None,\n\}: 1, 0x)" +
                                            address_of(bytes))))
        << cut.error().detailed();

    // Null is refused only with a count above 0; with a count of 0 it gave an empty view above.
    const auto null = PointerStr::str_from_buffer_ptr(nullptr, 5);
    ASSERT_FALSE(null.has_value());
    EXPECT_TRUE(std::regex_match(null.error().elements()[0]->debug_text(false),
                                 std::regex(kPosition + "null pointer: 5, 0x0")));
}

}  // namespace
