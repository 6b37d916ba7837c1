#include "vizuzaror_base/files/program_input.hpp"

#include <gtest/gtest.h>

#include <cmath>

using vizuzaror_base::ProgramInput;

namespace {

TEST(ProgramInput, FirstValueAndVectors) {
    const ProgramInput input({"program", "--a=1", "--a=2", " --b=x ", "--c=", "--d==b", "--A=9",
                              "--ab=3", "--e=x, ,y", "--e=z", "--a"});
    EXPECT_EQ(input.filter_self_from_with_prefix("a").value(), "1");
    EXPECT_EQ(input.filter_self_from_with_prefix_vector("a"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(input.filter_self_from_with_prefix("b").value(), "x");
    EXPECT_EQ(input.filter_self_from_with_prefix("c").value(), "");
    EXPECT_EQ(input.filter_self_from_with_prefix("d").value(), "=b");
    EXPECT_EQ(input.filter_self_from_with_prefix_split_comma_vector("e"),
              (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(input.filter_self_from_with_prefix_vector("missing").empty());
    // Keys match byte for byte and never as a prefix of a longer key.
    EXPECT_EQ(input.filter_self_from_with_prefix_vector("A"), (std::vector<std::string>{"9"}));
    EXPECT_EQ(input.filter_self_from_with_prefix_vector("ab"), (std::vector<std::string>{"3"}));
}

TEST(ProgramInput, NotFoundChain) {
    const ProgramInput input({"program"});
    const auto missing = input.filter_self_from_with_prefix("log");
    ASSERT_FALSE(missing);
    ASSERT_EQ(missing.error().size(), 2u);
    const std::string first = missing.error().elements()[0]->debug_text(false);
    EXPECT_NE(first.find(", prefix log not found, using --log= to set"), std::string::npos)
        << first;
    const std::string second = missing.error().elements()[1]->debug_text(false);
    EXPECT_NE(second.find("Option<String> value_unwrap_position is empty"), std::string::npos)
        << second;
}

TEST(ProgramInput, NumbersTable) {
    struct Case {
        const char* arg;
        bool ok;
        std::uint64_t value;
        const char* error_part;
    };
    const Case cases[] = {
        {"--n=42", true, 42, ""},
        {"--n=+5", true, 5, ""},
        {"--n=18446744073709551615", true, UINT64_MAX, ""},
        {"--n=18446744073709551616", false, 0, "kind: PosOverflow"},
        {"--n=-5", false, 0, "kind: InvalidDigit"},
        {"--n= 5", false, 0, "kind: InvalidDigit"},
        {"--n=", false, 0,
         "usize parse error: ParseIntError {\n    kind: Empty,\n}, radix: 10, value: "},
        {"--n=+", false, 0, "kind: InvalidDigit"},
    };
    for (const auto& c : cases) {
        const auto r = ProgramInput({"p", c.arg}).filter_self_from_with_prefix_usize("n");
        ASSERT_EQ(r.has_value(), c.ok) << c.arg;
        if (c.ok) {
            EXPECT_EQ(*r, c.value) << c.arg;
        } else {
            EXPECT_NE(r.error().compact().find(c.error_part), std::string::npos)
                << r.error().compact();
        }
    }
    EXPECT_EQ(ProgramInput({"p", "--f=1e3"}).filter_self_from_with_prefix_float("f").value(),
              1000.0);
    EXPECT_EQ(ProgramInput({"p", "--f=-.5"}).filter_self_from_with_prefix_float("f").value(), -0.5);
    EXPECT_TRUE(
        std::isnan(ProgramInput({"p", "--f=NaN"}).filter_self_from_with_prefix_float("f").value()));
    EXPECT_TRUE(std::isinf(
        ProgramInput({"p", "--f=-Infinity"}).filter_self_from_with_prefix_float("f").value()));
    for (const char* bad : {"--f=", "--f=.", "--f=1e", "--f= 1", "--f=0x10", "--f=1.5f"}) {
        const auto r = ProgramInput({"p", bad}).filter_self_from_with_prefix_float("f");
        ASSERT_FALSE(r) << bad;
        EXPECT_NE(r.error().compact().find("float parse error: ParseFloatError"),
                  std::string::npos);
    }
    EXPECT_NE(ProgramInput({"p"}).filter_self_from_with_prefix_usize("n").error().compact().find(
                  "prefix n not found"),
              std::string::npos);
}

TEST(ProgramInput, CaptureReadsTheRealArguments) {
    const auto args = ProgramInput::input_argument_string_vector();
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("vizuzaror_base_tests"), std::string::npos);
}

}  // namespace
