/*
 * Pins the debug texts of values, records, containers and errors, in a one-line form and a pretty
 * form with four spaces per level. Builder objects collect named or unnamed fields and produce the
 * text when finished; a type joins in through a debug_text member or a specialization of DebugOf,
 * and nested values are reached through the same dispatch. The IoError tests check system errors
 * in that format, and the last ones check the reduction of a debug text to a single line.
 */
#include "vizuzaror_base/values/debug_format.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <map>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace vb = vizuzaror_base;

namespace {

// A type with a debug_text(bool) member is printed by that member, also when it sits inside an
// optional or a list of another record.
struct Inner {
    std::string s;
    std::string debug_text(bool pretty) const {
        return vb::DebugStruct("Inner", pretty).field("s", s).finish();
    }
};

// Brings together the field kinds whose layouts differ: a filled and an empty list, and an
// optional with and without a value.
struct Outer {
    std::vector<int> list;
    std::optional<Inner> inner;
    std::optional<int> none;
    std::vector<std::string> empty;
    std::string debug_text(bool pretty) const {
        return vb::DebugStruct("Outer", pretty)
            .field("list", list)
            .field("inner", inner)
            .field("none", none)
            .field("empty", empty)
            .finish();
    }
};

TEST(DebugFormat, NestedRecordInBothForms) {
    const Outer value{{1, 2}, Inner{"x"}, std::nullopt, {}};
    EXPECT_EQ(vb::debug_text(value, false),
              "Outer { list: [1, 2], inner: Some(Inner { s: \"x\" }), none: None, empty: [] }");
    // In the pretty form a filled container opens a level of its own, so Inner's field is indented
    // by twelve spaces, while None and an empty list stay on their field's line.
    EXPECT_EQ(vb::debug_text(value, true),
              "Outer {\n"
              "    list: [\n"
              "        1,\n"
              "        2,\n"
              "    ],\n"
              "    inner: Some(\n"
              "        Inner {\n"
              "            s: \"x\",\n"
              "        },\n"
              "    ),\n"
              "    none: None,\n"
              "    empty: [],\n"
              "}");
}

TEST(DebugFormat, RecordsWithoutFieldsAndNonExhaustive) {
    // With nothing inside, the pretty form must not break lines, so both forms give the same text.
    for (bool pretty : {false, true}) {
        EXPECT_EQ(vb::DebugStruct("Unit", pretty).finish(), "Unit");
        EXPECT_EQ(vb::DebugStruct("PoisonError", pretty).finish_non_exhaustive(),
                  "PoisonError { .. }");
        EXPECT_EQ(vb::DebugTuple("Empty", pretty).finish(), "Empty");
        EXPECT_EQ(vb::DebugList(pretty).finish(), "[]");
        EXPECT_EQ(vb::DebugMap(pretty).finish(), "{}");
    }
    EXPECT_EQ(vb::DebugStruct("S", false).field("a", 1).finish_non_exhaustive(), "S { a: 1, .. }");
    // The two dots mark fields that are left out. They come last and, unlike a field, take no
    // comma after them.
    EXPECT_EQ(vb::DebugStruct("S", true).field("a", 1).finish_non_exhaustive(),
              "S {\n    a: 1,\n    ..\n}");
}

TEST(DebugFormat, TuplesAndMaps) {
    // std::monostate stands for the unit value and prints as an empty pair of parentheses.
    EXPECT_EQ(vb::DebugTuple("RecvError", true).field(std::monostate{}).finish(),
              "RecvError(\n    (),\n)");
    EXPECT_EQ(vb::DebugTuple("RecvError", false).field(std::monostate{}).finish(), "RecvError(())");
    // A nameless tuple with one element keeps a comma in the one-line form, which tells it from a
    // value in parentheses. A named tuple, as in the line before, and a longer one don't need it.
    EXPECT_EQ(vb::DebugTuple("", false).field(1).finish(), "(1,)");
    EXPECT_EQ(vb::DebugTuple("", false).field(1).field("a").finish(), "(1, \"a\")");
    EXPECT_EQ(vb::DebugTuple("", true).field(1).finish(), "(\n    1,\n)");
    const std::map<std::string, int> map{{"a", 1}, {"b", 2}};
    EXPECT_EQ(vb::debug_text(map, false), "{\"a\": 1, \"b\": 2}");
    EXPECT_EQ(vb::debug_text(map, true), "{\n    \"a\": 1,\n    \"b\": 2,\n}");
}

TEST(DebugFormat, NestedMultiLineTextIsIndentedLineByLine) {
    // A value whose own form ends lines, empty ones included, moves one level deeper as a whole.
    const vb::CrateError error = vb::CrateError::from_str("x\n\ny");
    EXPECT_EQ(vb::DebugStruct("Report", true).field("error", error).finish(),
              "Report {\n"
              "    error: CrateError, 1:\n"
              "    [\n"
              "        x\n"
              "        \n"
              "        y,\n"
              "    ],\n"
              "}");
    // entry_raw takes a finished text without quoting it. The line feed at its end opens a new
    // indented line, and the comma lands there.
    EXPECT_EQ(vb::DebugList(true).entry_raw("a\n").finish(), "[\n    a\n    ,\n]");
}

TEST(DebugFormat, QuotedTexts) {
    // The input is a std::string because one case holds a zero byte, which a plain character
    // pointer would take for the end.
    struct QuoteCase {
        std::string input;
        std::string expected;
    };
    // Quotes, backslashes and control characters are escaped, and so are characters that would be
    // invisible or have no assigned meaning, while ordinary letters of any script stay readable.
    // Bytes that form no valid UTF-8 appear singly as two hex digits: a cut-off sequence, an
    // encoded surrogate and an overlong zero are all refused. The literal with 0xFF is split
    // because a following b would be read as another hex digit.
    const QuoteCase cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"x \"y\" z\n~ \x1f!", R"("x \"y\" z\n~ \u{1f}!")"},
        {"'", R"("'")"},
        {"\t\n\r", R"("\t\n\r")"},
        {std::string("\0", 1), R"("\0")"},
        {"\x1b\x7f", R"("\u{1b}\u{7f}")"},
        {"\u00A0\u200B\u2028\u3000", R"("\u{a0}\u{200b}\u{2028}\u{3000}")"},
        {"\uE000", R"("\u{e000}")"},
        {"\xCD\xB8", R"("\u{378}")"},
        // A combining mark is shown as its code; the precomposed letter as it is.
        {"e\u0301 \u00E9", R"("e\u{301} é")"},
        {"日本 😀", R"("日本 😀")"},
        // Bytes that are not UTF-8, as paths may hold them.
        {"a\xFF"
         "b",
         R"("a\xFFb")"},
        {"\xE1\x80", R"("\xE1\x80")"},
        {"\xED\xA0\x80", R"("\xED\xA0\x80")"},
        {"\xC0\x80", R"("\xC0\x80")"},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::debug_quoted(c.input), c.expected) << c.input;
}

TEST(DebugFormat, Numbers) {
    struct DoubleCase {
        double value;
        const char* expected;
    };
    // Each number gets the fewest digits that read back as the same value, and a whole number
    // keeps .0 so that it still looks like a float. The notation changes at both ends: 0.0001 and
    // 1e15 are written out, 0.00001 and 1e16 get an exponent. The sign of negative zero is kept.
    const DoubleCase doubles[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {100.0, "100.0"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {0.0001, "0.0001"},
        {0.00001, "1e-5"},
        {1.5e-5, "1.5e-5"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : doubles) EXPECT_EQ(vb::debug_text(c.value, false), c.expected);
    // A float needs its own shortest form. Widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(vb::debug_text(0.1f, false), "0.1");
    EXPECT_EQ(vb::debug_text(16777216.0f, false), "16777216.0");
    EXPECT_EQ(vb::debug_text(1e16f, false), "1e16");
    EXPECT_EQ(vb::debug_text(std::numeric_limits<float>::max(), false), "3.4028235e38");

    // Eight-bit integers are character types in C++ and would print as characters if passed on to
    // a stream unchanged; here they must come out as numbers, also inside a vector.
    EXPECT_EQ(vb::debug_text(std::int8_t{-5}, false), "-5");
    EXPECT_EQ(vb::debug_text(std::uint8_t{255}, false), "255");
    EXPECT_EQ(vb::debug_text(std::numeric_limits<std::int64_t>::min(), false),
              "-9223372036854775808");
    EXPECT_EQ(vb::debug_text(std::numeric_limits<std::uint64_t>::max(), false),
              "18446744073709551615");
    EXPECT_EQ(vb::debug_text(true, false), "true");
    EXPECT_EQ(vb::debug_text(std::vector<std::uint8_t>{0, 9}, false), "[0, 9]");
}

TEST(IoError, SystemErrorsNameKindCodeAndMessage) {
    struct KindCase {
        int code;
        const char* kind;
    };
    // Two codes may share one kind, as EACCES and EPERM do, and a number the system doesn't know
    // falls back to Uncategorized.
    const KindCase cases[] = {
        {ENOENT, "NotFound"},
        {EACCES, "PermissionDenied"},
        {EPERM, "PermissionDenied"},
        {EEXIST, "AlreadyExists"},
        {ENOTDIR, "NotADirectory"},
        {EISDIR, "IsADirectory"},
        {ENOTEMPTY, "DirectoryNotEmpty"},
        {EAGAIN, "WouldBlock"},
        {9999, "Uncategorized"},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::IoError::from_raw_os_error(c.code).kind(), c.kind);

    // The error of a real failed call.
    ASSERT_EQ(::open("/nonexistent-dir-for-io-error/x", O_RDONLY), -1);
    // This picks up the error the open above left behind, so no other system call may come between
    // the two.
    const vb::IoError error = vb::IoError::last_os_error();
    EXPECT_EQ(error.raw_os_error(), ENOENT);
    EXPECT_EQ(error.debug_text(false),
              "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }");
    EXPECT_EQ(
        error.debug_text(true),
        "Os {\n    code: 2,\n    kind: NotFound,\n    message: \"No such file or directory\",\n}");
    EXPECT_EQ(vb::IoError::from_raw_os_error(9999).message(), "Unknown error 9999");

    const vb::IoError own =
        vb::IoError::simple("InvalidData", "stream did not contain valid UTF-8");
    // An error made from a kind and a message has no system code, and its debug text starts with
    // Error where a system error starts with Os.
    EXPECT_EQ(own.raw_os_error(), std::nullopt);
    EXPECT_EQ(own.debug_text(false),
              "Error { kind: InvalidData, message: \"stream did not contain valid UTF-8\" }");
}

// An enum can't have a debug_text member, so its text has to come from the specialization below.
enum class WakerMode { UsingFutureContextWaker, DisableFutureContextWaker };

}  // namespace

// A specialization has to be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct vb::DebugOf<WakerMode> {
    // The unnamed flag is the choice between pretty and one-line; a bare name looks the same in
    // both.
    static std::string text(WakerMode w, bool) {
        return w == WakerMode::UsingFutureContextWaker ? "UsingFutureContextWaker"
                                                       : "DisableFutureContextWaker";
    }
};

namespace {

// Returns the same untidy text for both forms, with runs of spaces, a tab and line feeds at the
// end, so that the clean-up alone decides the result.
struct Spaced {
    std::string debug_text(bool) const { return "  A  {\n    b:\t1,\n}\n"; }
};

// Each run of white space becomes one space and the ends are trimmed. The comma before the closing
// brace stays, because characters other than white space are left as they are.
TEST(ToDebugSource, OneLineWithSingleSpaces) {
    EXPECT_EQ(vb::to_debug_source(Spaced{}), "A { b: 1, }");
    EXPECT_EQ(vb::to_debug_source(WakerMode::DisableFutureContextWaker),
              "DisableFutureContextWaker");
    EXPECT_EQ(vb::to_debug_source(std::vector<int>{1, 2}), "[1, 2]");
    EXPECT_EQ(vb::to_debug_source(vb::CrateError::from_str("a")), "CrateError, 1: [a]");
    // The line feed inside the string was already turned into a backslash and an n by the quoting,
    // so the clean-up finds no white space there to collapse.
    EXPECT_EQ(vb::to_debug_source(std::string("two\nlines")), "\"two\\nlines\"");
}

}  // namespace
