/*
 * Fixes the texts, order and numeric codes of CrateError chains, the shortening of source paths
 * that positions in those texts use, and the SipHash-1-3 function. Chains are built by appending
 * texts or other chains, and then print in a one-line and an indented form. The exact strings and
 * codes matter here: other tests match parts of these texts, so a change of format shows up well
 * beyond this place.
 */
#include "vizuzaror_base/errors/crate_error.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/values/sip_hash.hpp"

using vizuzaror_base::CrateError;
using vizuzaror_base::position_text;
using vizuzaror_base::short_file_path;

TEST(CrateError, EmptyAndOneTextForms) {
    const CrateError empty;
    EXPECT_EQ(empty.compact(), "CrateError, 0: []");
    EXPECT_EQ(empty.detailed(), "CrateError, 0:\n[]");
    // Even a chain without elements has a negative code. Both codes in this test are pinned, so
    // changing how a code is derived from the texts fails here.
    EXPECT_EQ(empty.to_signed_integer(), -13086);

    const CrateError abc = CrateError::from_str("abc");
    EXPECT_EQ(abc.compact(), "CrateError, 1: [abc]");
    EXPECT_EQ(abc.detailed(), "CrateError, 1:\n[\n    abc,\n]");
    EXPECT_EQ(abc.to_signed_integer(), -20433);
    EXPECT_EQ(std::string(abc), abc.compact());
}

TEST(CrateError, DetailedFormIndentsEveryLine) {
    EXPECT_EQ(CrateError::from_str("a\nb").detailed(), "CrateError, 1:\n[\n    a\n    b,\n]");
    // A text ending in a line feed puts the indentation before the comma.
    EXPECT_EQ(CrateError::from_str("a\n").detailed(), "CrateError, 1:\n[\n    a\n    ,\n]");
    // The empty middle line is indented too and comes out as four bare spaces.
    EXPECT_EQ(CrateError::from_str("a\n\nb").detailed(),
              "CrateError, 1:\n[\n    a\n    \n    b,\n]");
}

TEST(CrateError, NestedChains) {
    // A nested chain counts as one element: size is 2 although three texts and headings are
    // printed. In the detailed form the inner chain is laid out first and then indented as a
    // block, which puts y at eight spaces.
    CrateError chain = CrateError::from_str("x").err_back(CrateError::from_str("y"));
    EXPECT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain.compact(), "CrateError, 2: [x, CrateError, 1: [y]]");
    EXPECT_EQ(chain.detailed(),
              "CrateError, 2:\n[\n    x,\n    CrateError, 1:\n    [\n        y,\n    ],\n]");
}

// Whether a text came from a view or from an owned string must leave no trace in comparison or
// code.
TEST(CrateError, EqualityOrderAndCodesDependOnTextsOnly) {
    const std::string owned = "b";
    const CrateError by_view = CrateError::from_str("a").str_back(std::string_view("b"));
    const CrateError by_owned = CrateError(std::string("a")).str_back(owned);
    EXPECT_EQ(by_view, by_owned);
    EXPECT_EQ(by_view.to_signed_integer(), by_owned.to_signed_integer());
    // A nested chain with the same text is not the same chain.
    EXPECT_NE(CrateError::from_str("a").err_back(CrateError::from_str("b")), by_view);

    EXPECT_LT(CrateError::from_str("a"), CrateError::from_str("b"));
    EXPECT_LT(CrateError(), CrateError::from_str("a"));
    // Byte order is unsigned: a text with a byte above 0x7F sorts after ASCII.
    EXPECT_LT(CrateError::from_str("z"), CrateError::from_str("\xC3\xA9"));
}

// Zero and positive values are never codes, so a caller can tell an error from a success by the
// sign. The allowed range runs from -32769 to -1, both ends included.
TEST(CrateError, CodesAreAlwaysNegative) {
    for (int i = 0; i < 5000; ++i) {
        const std::int32_t code = CrateError::from_str(std::to_string(i)).to_signed_integer();
        EXPECT_LE(code, -1);
        EXPECT_GE(code, -32769);
    }
}

// Appending to a const chain yields a new chain and leaves the old one at its size. The pointers
// are compared, not the texts, to prove that the first element is shared and not duplicated.
TEST(CrateError, CopiesShareElements) {
    const CrateError original = CrateError::from_str("a");
    const CrateError extended = original.str_back("b");
    EXPECT_EQ(original.size(), 1u);
    EXPECT_EQ(extended.size(), 2u);
    EXPECT_EQ(original.elements()[0].get(), extended.elements()[0].get());
}

// A source path and the shortened form expected for it.
struct ShortPathCase {
    const char* path;
    const char* expected;
};

// At most the last three components remain, and a component counts only if a separator stands
// before it: a/b/c/d gives b/c/d, a/b gives b, and a bare name gives nothing. Backslashes count as
// separators and repeated ones as one. The last two rows show known directory prefixes being
// shortened as well.
TEST(ShortFilePath, Table) {
    const ShortPathCase cases[] = {
        {"common-library-data/library-data-vizuzaror-base/src/common/crossed_shared_vizuzaror_base/"
         "crossed_system_trait/trait_option_result",
         "crossed_shared_vizuzaror_base/crossed_system_trait/trait_option_result"},
        {"a/b", "b"},
        {"a/b/c/d", "b/c/d"},
        {"/x", "x"},
        {"/x/y", "x/y"},
        {"a/b c/d", "b c/d"},
        {"name", ""},
        {"", ""},
        {"a\\b\\c\\d\\e", "c/d/e"},
        {"a//b///c", "b/c"},
        {"p/library-data-vizuzaror-base/tavel-x/f", "vizuzaror-base/x/f"},
        {"x/library-data-vizuzaror-component-future-running/src/spawn.cpp", "async/src/spawn.cpp"},
    };
    for (const auto& c : cases) EXPECT_EQ(short_file_path(c.path), c.expected) << c.path;
}

// More paths than the per-thread cache has slots, each asked for twice: every answer is its own.
TEST(ShortFilePath, PositionTextsOfManyPathsStayTheirOwn) {
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back("root/dir" + std::to_string(i % 7) + "/sub/file" + std::to_string(i));
    // The first round meets each path for the first time and the second asks again after the
    // others have passed through, so a slot that answered for the wrong path would show.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const unsigned line = static_cast<unsigned>(i) + 1;
            ASSERT_EQ(position_text(paths[i], line),
                      short_file_path(paths[i]) + ":" + std::to_string(line))
                << paths[i];
        }
    }
}

TEST(ShortFilePath, PositionMacroUsesRepositoryPath) {
    const std::string pos = VIZ_POS();
    // rfind with start 0 can match only at the very beginning, which makes this a prefix test; the
    // line number after the colon is left open.
    EXPECT_EQ(pos.rfind("vizuzaror-base/tests/crate_error_test.cpp:", 0), 0u) << pos;
}

// Python 3.11's hash() of bytes is SipHash-1-3 with a zero key when PYTHONHASHSEED=0.
TEST(SipHash13, AgreesWithPython) {
    // The lengths 1, 7, 8, 9 and 17 lie around the eight-byte words SipHash reads, covering a tail
    // with and without a full word before it.
    const std::string texts[] = {"a", "abcdefg", "abcdefgh", "abcdefghi", "CrateError, 0:\n[]"};
    for (const auto& t : texts) {
        std::string literal;
        // Each byte is written as a hex escape, so quotes, line feeds and brackets pass through
        // both the shell and the Python literal unchanged.
        for (unsigned char c : t) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            literal += buf;
        }
        // Python's hash is signed; the mask turns it into the same 64 bits read as unsigned, which
        // stoull can take.
        const std::string cmd =
            "PYTHONHASHSEED=0 python3 -c \"print(hash(b'" + literal + "') & ((1<<64)-1))\"";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
        ASSERT_TRUE(pipe);
        char out[64] = {};
        ASSERT_TRUE(std::fgets(out, sizeof out, pipe.get()));
        std::uint64_t expected = std::stoull(out);
        // Python maps the one value -1 to -2 and empty bytes to 0; none of these texts hits either.
        EXPECT_EQ(vizuzaror_base::siphash13(t), expected) << t;
    }
}
