/*
 * Checks the string helpers of S against fixed examples: white space, type paths, file paths, file
 * names and the resolving of real paths. Helpers that turn one text into another mostly go through
 * expect_table, which runs a function pointer over rows of input and expected output. Resolving
 * needs a real file system, so those tests share a fixture that makes a directory for each test
 * and captures standard output. The capture matters because a path that cannot be resolved is
 * reported by printing, while the caller still gets a usable text back.
 */
#include "vizuzaror_base/values/base_string.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using S = vizuzaror_base::BaseString0Method;

namespace {

// One row of a table. Both texts are built from literals without a length, so a row cannot hold a
// zero byte; the test for that builds its string by hand.
struct Case {
    std::string input;
    std::string expected;
};

using Operation = std::string (*)(std::string_view);

// EXPECT_EQ lets the loop go on after a mismatch, so one run shows each failing row, and the
// printed input tells which row it was.
void expect_table(Operation op, const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(op(c.input), c.expected) << "input: \"" << c.input << '"';
}

TEST(BaseString0, DropWhite) {
    // A run of white space becomes one space and the ends are trimmed: in "  a \t b\n" the run of
    // space, tab and space between the letters shrinks to one space, which gives "a b". Text of
    // white space alone becomes empty.
    expect_table(&S::s_p_0_drop_white,
                 {
                     {"  a \t b\n", "a b"},
                     {" \t\n\r\v\f", ""},
                     {"", ""},
                     {"a", "a"},
                     // U+3000, U+00A0 and U+0085 are white space; U+200B is not.
                     {"a\u3000\u00A0b\u0085", "a b"},
                     {"a\u200Bb", "a\u200Bb"},
                     // A byte that is not UTF-8 is kept as it is.
                     {" \xFF  x", "\xFF x"},
                     {"a\xFF\u3000\xC3", "a\xFF \xC3"},
                     // Runs of kept characters between white space of either kind.
                     {"ab\u2003\tcd\u00E9 \u00A0 e\u3000", "ab cd\u00E9 e"},
                     {"\u2028x", "x"},
                 });
}

TEST(BaseString0, TagValueAndWinPath) {
    // The two parts are joined with ": " without a check for empty parts, so two empty texts still
    // give the separator.
    EXPECT_EQ(S::s_p_0_make_tag_value("tag", "value"), "tag: value");
    EXPECT_EQ(S::s_p_0_make_tag_value("", ""), ": ");
    // Neither the backslash nor the doubled slash is changed here, unlike in s_p_1_std_path, which
    // would give "a/b/c" for the same text.
    EXPECT_EQ(S::s_p_0_win_path("a\\b//c"), "a\\b//c");
}

TEST(BaseString0, RootType) {
    // The result is the text before the first "::", or the whole text when there is none. Angle
    // brackets are not matched up: "a<b::c>::D" is cut inside the brackets and gives "a<b". A
    // leading "::" leaves nothing before it, so the result is empty.
    expect_table(&S::s_p_0_root_type, {
                                          {"a::b::C", "a"},
                                          {"abc", "abc"},
                                          {"", ""},
                                          {"::a", ""},
                                          {"a<b::c>::D", "a<b"},
                                      });
}

TEST(BaseString0, LastType) {
    // Each piece between separators such as "<", ">", "," and "->" is cut down to its last path
    // segment, and the separators are put back. So "x::a->b::c" splits at the arrow into "x::a"
    // and "b::c", which become "a" and "c", giving "a->c". One trailing "::" is ignored, as in
    // "a::b::", but "a::::" still ends in an empty segment. In "a:::b" the first two colons are
    // the separator, so the third stays with the name.
    expect_table(
        &S::s_p_0_last_type,
        {
            {"", ""},
            {"  Plain  Name ", "Plain Name"},
            {"a::b::", "b"},
            {"::", ""},
            {"a::::", ""},
            {"crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_error_system::"
             "crate_error::CrateError",
             "CrateError"},
            {"alloc::vec::Vec<alloc::string::String>", "Vec<String>"},
            {"core::option::Option<alloc::string::String>", "Option<String>"},
            {"std::collections::hash::map::HashMap<alloc::string::String, u64>",
             "HashMap<String,u64>"},
            {"(alloc::string::String, core::option::Option<u8>)", "(String,Option<u8>)"},
            {"x::Foo<a::B<c::D>, e::F>", "Foo<B<D>,F>"},
            // White space before a separator stays, white space after it goes.
            {"(a::B , c::D)", "(B ,D)"},
            {"fn(a::B) -> c::D", "fn(B) ->D"},
            // The marker texts written in the input come out as the separators.
            {"a[Comma]b", "a,b"},
            {"x[Rocket]y", "x->y"},
            {"p,a[Comma]b", "p,a,b"},
            // A last ">" before the first "<" leaves that pair alone.
            {"a>b::c<d", "c<d"},
            // A leading qualifier in the last segment's path is lost with the path.
            {"&alloc::string::String", "String"},
            {"[u8; 4]", "[u8; 4]"},
            // Plain paths, such as the registry's keys: only their last segment is kept.
            {"a::b::C-12", "C-12"},
            {"a:::b", ":b"},
            {"x::a->b::c", "a->c"},
            {"a::b\u00A0::C", "C"},
        });
}

TEST(BaseString1, PushPath) {
    // The fields are named because path and component have the same type and would be easy to swap
    // in a plain pair.
    struct PushCase {
        const char* path;
        const char* component;
        const char* expected;
    };
    // A component that is empty or only white space leaves the path as it was. Any other component
    // is added after a slash, with no look at how the path ends: "a/" and "b" give "a//b", and an
    // empty path gives "/b". The blank test does not trim what is added, so " b " keeps its
    // spaces.
    const PushCase cases[] = {
        {"a", "b", "a/b"},   {"a", " \t", "a"}, {"a", "", "a"},
        {"a/", "b", "a//b"}, {"", "b", "/b"},   {"a", " b ", "a/ b "},
    };
    for (const auto& c : cases) EXPECT_EQ(S::s_p_1_push_path(c.path, c.component), c.expected);
}

TEST(BaseString1, StdPath) {
    // Backslashes count as slashes and a run of either kind becomes one slash, so two backslashes
    // followed by a slash in "a\\\\/b" give "a/b". This is work on text only: "." and ".." stay,
    // spaces at the ends stay, and a slash at either end is kept.
    expect_table(&S::s_p_1_std_path, {
                                         {"a\\b\\c", "a/b/c"},
                                         {"a///b", "a/b"},
                                         {"//x//", "/x/"},
                                         {"a\\\\/b", "a/b"},
                                         {"./a/../b", "./a/../b"},
                                         {" a ", " a "},
                                         {"", ""},
                                     });
}

TEST(BaseString1, SplitCommaSemicolon) {
    using V = std::vector<std::string>;
    // Commas and semicolons split alike, and the pieces are trimmed after the split.
    EXPECT_EQ(S::s_p_1_split_comma_se(" a ; b , c "), (V{"a", "b", "c"}));
    // Empty pieces are kept, so the result has one piece more than the text has separators. Empty
    // text therefore gives one empty piece, not an empty list.
    EXPECT_EQ(S::s_p_1_split_comma_se(""), (V{""}));
    EXPECT_EQ(S::s_p_1_split_comma_se("a;"), (V{"a", ""}));
    EXPECT_EQ(S::s_p_1_split_comma_se("a,,b"), (V{"a", "", "b"}));
    // Three separators give four pieces; the last is a single space, which trimming turns into an
    // empty piece.
    EXPECT_EQ(S::s_p_1_split_comma_se("x;y,z; "), (V{"x", "y", "z", ""}));
}

TEST(BaseString2, ValidFileName) {
    // A run of characters that are not allowed becomes one hyphen, a run of the same mark shrinks
    // to one, and marks at the ends are removed. In " ./my file (1).txt " the leading " ./"
    // disappears, " (" becomes one hyphen and ")" another, giving "my-file-1-.txt". Different
    // marks side by side are not merged, so "a-.b" stays. Text made only of marks ends up empty,
    // which a caller must expect.
    expect_table(&S::s_p_2_valid_file_name,
                 {
                     {" ./my file (1).txt ", "my-file-1-.txt"},
                     {"...", ""},
                     {"", ""},
                     {"a//b", "a-b"},
                     {"a\\b", "a-b"},
                     {"a__b--c..d++e", "a_b-c.d+e"},
                     {"-._+x+._-", "x"},
                     {"a-.b", "a-.b"},
                     {"a\tb\n\nc", "a-b-c"},
                     {"a:b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"},
                     {"x\xFFy", "x-y"},
                     // Letters of any script and numeric characters (Nd, Nl, No) stay.
                     {"名前_ファイル١٢٣.log", "名前_ファイル١٢٣.log"},
                     {"Ⅻ²Ωя", "Ⅻ²Ωя"},
                     {"a\u00A0b\u200Bc", "a-b-c"},
                     {"snow☃man", "snow-man"},
                 });
}

TEST(BaseString2, RootLastAndDropName) {
    // The root is what stands before the first separator of either kind. An absolute path starts
    // with its separator, so its root is empty, not "/".
    expect_table(&S::s_p_2_root_path, {
                                          {"a/b/c", "a"},
                                          {"/abs/x", ""},
                                          {"", ""},
                                          {"name", "name"},
                                          {"a\\b", "a"},
                                      });
    // Separators at the end are ignored, even when doubled, so "a//b//" still gives "b". A path of
    // separators alone has no name and gives empty text.
    expect_table(&S::s_p_2_last_name, {
                                          {"a/b", "b"},
                                          {"a/b/", "b"},
                                          {"/", ""},
                                          {"", ""},
                                          {"name", "name"},
                                          {"a\\b\\c", "c"},
                                          {"a//b//", "b"},
                                      });
    // The cut is made at the last separator, so "a/b/" loses only its final slash and keeps "b",
    // where s_p_2_last_name would name "b". Two backslashes count as one separator, so "a\\\\b"
    // gives "a" with nothing left behind. Text without a separator comes back whole.
    expect_table(&S::s_p_2_drop_name, {
                                          {"a/b/c", "a/b"},
                                          {"a/b/", "a/b"},
                                          {"/x", ""},
                                          {"name", "name"},
                                          {"a\\\\b", "a"},
                                          {"", ""},
                                      });
}

// A fresh directory under the system's temporary directory, removed with its content.
class SpreadTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on root_ being
    // set.
    void SetUp() override {
        // This must be a writable array, since mkdtemp puts the name it chose in place of the X
        // characters.
        char pattern[] = "/tmp/spread-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The temporary directory may itself be reached through a link. The tests compare with
        // resolved paths, so the root has to be resolved first. realpath allocates its result,
        // which is why it is freed once copied.
        char* real = ::realpath(pattern, nullptr);
        ASSERT_NE(real, nullptr);
        root_ = real;
        ::free(real);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the link made by a test
    // is no danger to the order of removal.
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Runs s_p_2_spread and keeps what it printed.
    std::string spread(std::string_view path, std::string& printed) {
        ::testing::internal::CaptureStdout();
        // The capture is ended before returning, so that gtest's own messages about a failed check
        // are not swallowed by it.
        std::string out = S::s_p_2_spread(path);
        printed = ::testing::internal::GetCapturedStdout();
        return out;
    }

    // An absolute path without links and without a slash at its end; the tests append "/name" to
    // it.
    std::string root_;
};

// Three spellings of one directory must resolve to the same text: through a link and "..", with a
// doubled slash, a backslash and a final ".", and with a slash at the end. Success prints nothing.
TEST_F(SpreadTest, ResolvesLinksAndDotsOfExistingPaths) {
    std::filesystem::create_directories(root_ + "/d/sub");
    std::filesystem::create_directory_symlink(root_ + "/d", root_ + "/link");
    const std::string inputs[] = {
        root_ + "/link/sub/../sub",
        root_ + "//link\\sub/.",
        root_ + "/d/sub/",
    };
    for (const auto& input : inputs) {
        std::string printed;
        EXPECT_EQ(spread(input, printed), root_ + "/d/sub") << input;
        EXPECT_EQ(printed, "") << input;
    }
}

TEST_F(SpreadTest, MissingPathPrintsThreeTextsAndReturnsNormalisedInput) {
    // The backslash and the doubled slash make the raw and the normalised text differ, so the test
    // can tell which one is returned and which one stands where in the report.
    const std::string input = root_ + "\\missing//x";
    const std::string normalised = root_ + "/missing/x";
    std::string printed;
    EXPECT_EQ(spread(input, printed), normalised);
    // The source line is matched as any number, so that moving code in that file does not break
    // the test.
    const std::string pos = R"(src/errors/base_string_spread\.cpp:\d+)";
    // Puts a backslash before each character that has a meaning in a regular expression; "$&"
    // stands for the matched character. Without it the backslash before "missing" in the input
    // would be read as an escape.
    auto quote = [](const std::string& text) {
        return std::regex_replace(text, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
    };
    // The report names the path twice: first as it was given, then after normalising.
    const std::regex expected(
        "CrateError, 3:\n\\[\n    " + pos +
        ", Os \\{\n        code: 2,\n        kind: NotFound,\n        message: \"No such file or "
        "directory\",\n    \\},\n    canonicalize error: " +
        quote(input) + ", std: " + quote(normalised) + ",\n    " + pos + ",\n\\]\n\n");
    // regex_match must cover the whole output, so extra text before or after the report fails the
    // test.
    EXPECT_TRUE(std::regex_match(printed, expected)) << printed;
}

TEST_F(SpreadTest, CanonicalPathThatIsNotUtf8) {
    // The byte 0xFF can never occur in UTF-8, so the directory exists and resolves, but its path
    // cannot become valid text.
    const std::string dir = root_ + "/bad\xFF";
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    std::string printed;
    // The final "/." is still there, which shows that the input came back and not the resolved
    // path.
    EXPECT_EQ(spread(dir + "/.", printed), dir + "/.");
    EXPECT_NE(printed.find("CrateError, 3:\n[\n    src/errors/base_string_spread.cpp:"),
              std::string::npos)
        << printed;
    // The report writes the bad byte as the four characters \xFF, so the printed text itself stays
    // readable.
    EXPECT_NE(printed.find(", path spread error: \"" + root_ +
                           "/bad\\xFF\",\n    "
                           "src/errors/option_result.cpp:"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find(", Option<String> value_unwrap_position is empty,\n    "
                           "src/errors/base_string_spread.cpp:"),
              std::string::npos)
        << printed;
}

// The length 3 is needed because a string built from the bare literal would end at its first byte,
// the zero.
TEST_F(SpreadTest, ZeroByteIsRefusedNotCut) {
    // Cut at its zero byte the path would name the existing directory.
    const std::string input = root_ + std::string("\0/x", 3);
    std::string printed;
    // std::string compares by length, so this also proves that the zero byte and the "/x" after it
    // are returned.
    EXPECT_EQ(spread(input, printed), input);
    // The refusal is reported as InvalidInput; a path cut short would have resolved and printed
    // nothing.
    EXPECT_NE(printed.find("Error {\n        kind: InvalidInput,\n        message: \"file name "
                           "contained an unexpected NUL byte\",\n    }"),
              std::string::npos)
        << printed;
}

}  // namespace
