#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "positioned_text.hpp"
#include "vizuzaror_base/texts/date_time.hpp"

using positioned_text::element;
using positioned_text::message_after;
using positioned_text::nested;
using vizuzaror_base::CrateError;
using vizuzaror_base::DateTimeValue;
using vizuzaror_base::parse_time_str_inner;

namespace {

constexpr std::string_view kTimeTextSource = "src/texts/date_time_text.cpp";
constexpr std::int32_t kLocal = 8 * 3600;

using outside_tool::lines_of;

// The exact decimal of nanoseconds as seconds, the way date reads "@seconds".
std::string seconds_text(std::int64_t nanos) {
    const std::uint64_t magnitude =
        nanos < 0 ? 0 - static_cast<std::uint64_t>(nanos) : static_cast<std::uint64_t>(nanos);
    return fmt::format("{}{}.{:09}", nanos < 0 ? "-" : "", magnitude / 1000000000,
                       magnitude % 1000000000);
}

// The whole seconds of an instant in nanoseconds, rounded toward the past.
std::int64_t whole_seconds(std::int64_t nanos) {
    return nanos / 1000000000 - (nanos % 1000000000 < 0);
}

std::string all_forms(const DateTimeValue& v) {
    return v.to_time_string_ltc_micro_offset().value() + "|" +
           v.to_time_string_ltc_sec_offset().value() + "|" +
           v.to_time_string_lpl_sec_offset().value() + "|" +
           v.to_time_string_year_month_day().value() + "|" + v.to_time_string_year_month().value();
}

DateTimeValue value(std::int32_t year, int month, int day, int hour, int minute, int second,
                    std::uint32_t nanosecond, std::int32_t offset) {
    DateTimeValue v;
    v.year = year;
    v.month = static_cast<std::uint8_t>(month);
    v.day = static_cast<std::uint8_t>(day);
    v.hour = static_cast<std::uint8_t>(hour);
    v.minute = static_cast<std::uint8_t>(minute);
    v.second = static_cast<std::uint8_t>(second);
    v.nanosecond = nanosecond;
    v.offset_seconds = offset;
    return v;
}

}  // namespace

// Random instants over the whole range of 64-bit nanoseconds, at the framework's +08:00, in all
// five forms, against date in the zone of the same fixed offset.
TEST(TimeText, FormsAgreeWithDate) {
    std::mt19937_64 random(1106);
    std::vector<std::int64_t> instants = {0,           -1,        999999999, 1000,
                                          -1500000000, INT64_MIN, INT64_MAX, 1709593689012345678};
    while (instants.size() < 1500) instants.push_back(static_cast<std::int64_t>(random()));
    std::string input;
    for (std::int64_t n : instants) input += "@" + seconds_text(n) + "\n";
    const auto output = outside_tool::run(
        "TZ=Etc/GMT-8 date -f - "
        "'+%Y-%m-%dT%H:%M:%S.%6N%z|%Y-%m-%dT%H:%M:%S%z|%Y-%m-%d.%H-%M-%S%z|%Y-%m-%d|%Y-%m'",
        input);
    ASSERT_TRUE(output);
    const auto expected = lines_of(*output);
    ASSERT_EQ(expected.size(), instants.size());
    for (std::size_t i = 0; i < instants.size(); ++i) {
        const auto v = DateTimeValue::from_unix_nanos(instants[i], kLocal);
        ASSERT_TRUE(v) << instants[i];
        EXPECT_EQ(all_forms(*v), expected[i]) << instants[i];
        EXPECT_EQ(v->unix_seconds(), whole_seconds(instants[i]));
    }
}

// Unix seconds over the years 0 to 9999 read back as UTC values, against date.
TEST(TimeText, UnixSecondsAgreeWithDate) {
    std::mt19937_64 random(2106);
    std::vector<std::int64_t> seconds = {-62167219200, 253402300799, 0, -1, 951782400};
    while (seconds.size() < 1500) {
        seconds.push_back(-62167219200 + static_cast<std::int64_t>(random() % 315569520000));
    }
    std::string input;
    for (std::int64_t s : seconds) input += "@" + std::to_string(s) + "\n";
    const auto output = outside_tool::run("TZ=UTC date -f - '+%Y-%m-%dT%H:%M:%S%z'", input);
    ASSERT_TRUE(output);
    const auto expected = lines_of(*output);
    ASSERT_EQ(expected.size(), seconds.size());
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        const auto v = DateTimeValue::from_time_string(std::to_string(seconds[i]));
        ASSERT_TRUE(v) << seconds[i] << ": " << v.error().compact();
        EXPECT_EQ(v->to_time_string_ltc_sec_offset().value(), expected[i]);
        EXPECT_EQ(v->unix_seconds(), seconds[i]);
    }
}

// The reader takes the texts that date writes in zones east and west of UTC.
TEST(TimeText, ReadsWhatDateWrites) {
    std::mt19937_64 random(3106);
    std::vector<std::int64_t> instants = {-1500000000, 0};
    while (instants.size() < 200) {
        // 1938 to 2096: the zones below had whole-minute offsets throughout.
        instants.push_back(static_cast<std::int64_t>(random() % 5000000000000000000ULL) -
                           1000000000000000000LL);
    }
    std::string input;
    for (std::int64_t n : instants) input += "@" + seconds_text(n) + "\n";
    const char* const zones[] = {"UTC", "Etc/GMT+5", "Asia/Kathmandu", "America/St_Johns",
                                 "Etc/GMT-14"};
    for (const char* zone : zones) {
        const auto output = outside_tool::run(
            fmt::format("TZ={} date -f - '+%Y-%m-%dT%H:%M:%S.%6N%z|%Y-%m-%dT%H:%M:%S%z|"
                        "%Y%m%dT%H%M%S.%6N%z|%s|%s.%6N|%s.%1N'",
                        zone),
            input);
        ASSERT_TRUE(output);
        const auto lines = lines_of(*output);
        ASSERT_EQ(lines.size(), instants.size());
        for (std::size_t i = 0; i < instants.size(); ++i) {
            std::vector<std::string> texts;
            for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
                end = lines[i].find('|', start);
                texts.push_back(lines[i].substr(start, end - start));
            }
            ASSERT_EQ(texts.size(), 6u);
            const std::int64_t n = instants[i];
            const std::int64_t whole = whole_seconds(n);
            const auto micro = static_cast<std::uint32_t>(n - whole * 1000000000) / 1000 * 1000;
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const auto v = DateTimeValue::from_time_string(texts[k]);
                ASSERT_TRUE(v) << texts[k] << ": " << v.error().compact();
                EXPECT_EQ(v->unix_seconds(), whole) << texts[k];
                const std::uint32_t nanos[] = {micro, 0,     micro,
                                               0,     micro, micro / 100000000 * 100000000};
                EXPECT_EQ(v->nanosecond, nanos[k]) << texts[k];
                // The offset of the text is kept; the Unix forms are UTC.
                if (k == 0) {
                    EXPECT_EQ(v->to_time_string_ltc_micro_offset().value(), texts[0]);
                }
                if (k >= 3) {
                    EXPECT_EQ(v->offset_seconds, 0) << texts[k];
                }
            }
        }
    }
}

TEST(TimeText, FormTable) {
    const struct {
        DateTimeValue v;
        const char* micro;
        const char* file_name;
    } cases[] = {
        {value(2024, 3, 5, 7, 8, 9, 12345678, kLocal), "2024-03-05T07:08:09.012345+0800",
         "2024-03-05.07-08-09+0800"},
        {value(2024, 3, 5, 7, 8, 9, 999999999, 0), "2024-03-05T07:08:09.999999+0000",
         "2024-03-05.07-08-09+0000"},
        {value(2024, 3, 5, 7, 8, 9, 999, -1800), "2024-03-05T07:08:09.000000-0030",
         "2024-03-05.07-08-09-0030"},
        {value(2024, 3, 5, 7, 8, 9, 1000, 5 * 3600 + 45 * 60), "2024-03-05T07:08:09.000001+0545",
         "2024-03-05.07-08-09+0545"},
        {value(987, 1, 2, 3, 4, 5, 0, 3723), "0987-01-02T03:04:05.000000+0102",
         "0987-01-02.03-04-05+0102"},
        {value(-1, 12, 31, 23, 59, 59, 0, -93599), "-0001-12-31T23:59:59.000000-2559",
         "-0001-12-31.23-59-59-2559"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.to_time_string_ltc_micro_offset().value(), c.micro);
        EXPECT_EQ(c.v.to_time_string_lpl_sec_offset().value(), c.file_name);
    }
    EXPECT_EQ(cases[0].v.to_time_string_ltc_sec_offset().value(), "2024-03-05T07:08:09+0800");
    EXPECT_EQ(cases[4].v.to_time_string_year_month_day().value(), "0987-01-02");
    EXPECT_EQ(cases[5].v.to_time_string_year_month().value(), "-0001-12");
}

TEST(TimeText, ValuesOutOfRangeAreNotWritten) {
    const struct {
        DateTimeValue v;
        const char* component;
    } cases[] = {
        {value(2024, 13, 1, 0, 0, 0, 0, 0), "month"},
        {value(2023, 2, 29, 0, 0, 0, 0, 0), "day"},
        {value(10000, 1, 1, 0, 0, 0, 0, 0), "year"},
        {value(2024, 1, 1, 24, 0, 0, 0, 0), "hour"},
        {value(2024, 1, 1, 0, 0, 60, 0, 0), "second"},
        {value(2024, 1, 1, 0, 0, 0, 1000000000, 0), "nanosecond"},
        {value(2024, 1, 1, 0, 0, 0, 0, 93600), "offset"},
    };
    for (const auto& c : cases) {
        const auto text = c.v.to_time_string_year_month();
        ASSERT_FALSE(text) << c.component;
        ASSERT_EQ(text.error().size(), 1u);
        const auto message = message_after(element(text.error(), 0), kTimeTextSource);
        EXPECT_EQ(message, fmt::format("TraitTimeIntoString error: InvalidComponent(\n    \"{}\",\n"
                                       "): DateTimeValue {{ year: {}, month: {}, day: {}, hour: "
                                       "{}, minute: 0, second: {}, nanosecond: {}, "
                                       "offset_seconds: {} }}",
                                       c.component, c.v.year, c.v.month, c.v.day, c.v.hour,
                                       c.v.second, c.v.nanosecond, c.v.offset_seconds));
    }
    EXPECT_FALSE(DateTimeValue::from_unix_nanos(0, 93600));
    EXPECT_TRUE(DateTimeValue::from_unix_nanos(0, -93599));
}

TEST(TimeText, ReadTable) {
    const struct {
        const char* text;
        DateTimeValue v;
    } cases[] = {
        {"2024-03-05T07:08:09.012345+0800", value(2024, 3, 5, 7, 8, 9, 12345000, kLocal)},
        {"2024-03-05T07:08:09-0030", value(2024, 3, 5, 7, 8, 9, 0, -1800)},
        {"20240305T070809.012345+0545", value(2024, 3, 5, 7, 8, 9, 12345000, 20700)},
        {"-0001-12-31T23:59:59+0000", value(-1, 12, 31, 23, 59, 59, 0, 0)},
        {"+2024-02-29T00:00:00-2559", value(2024, 2, 29, 0, 0, 0, 0, -93540)},
        {"1700000000", value(2023, 11, 14, 22, 13, 20, 0, 0)},
        {"+1700000000", value(2023, 11, 14, 22, 13, 20, 0, 0)},
        {"1700000000.5", value(2023, 11, 14, 22, 13, 20, 500000000, 0)},
        {"1700000000.123456", value(2023, 11, 14, 22, 13, 20, 123456000, 0)},
        {"-1.5", value(1969, 12, 31, 23, 59, 59, 500000000, 0)},
        {"253402300799", value(9999, 12, 31, 23, 59, 59, 0, 0)},
        {"-377705116800", value(-9999, 1, 1, 0, 0, 0, 0, 0)},
        {"0000000000000001700000000", value(2023, 11, 14, 22, 13, 20, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto v = DateTimeValue::from_time_string(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error().compact();
        EXPECT_EQ(*v, c.v) << c.text;
    }
}

// A failed reading returns the integer step's two texts, then each attempt's two texts with the
// attempts before it nested below, down to the first description.
TEST(TimeText, FailedReadingsChainEveryAttempt) {
    const char* const refused[] = {"",
                                   " 1700000000",
                                   "2024-03-05.07-08-09+0800",
                                   "2024-03-05",
                                   "2024-03",
                                   "2024-03-05T07:08:09+08:00",
                                   "2024-03-05T07:08:09Z",
                                   "2024-03-05t07:08:09+0800",
                                   "1700000000.1234567",
                                   "2024-02-30T00:00:00+0000",
                                   "2024-03-05T07:08:60+0000",
                                   "2024-03-05T07:08:09+2600",
                                   "99999999999999999999"};
    for (const char* text : refused) {
        const auto v = DateTimeValue::from_time_string(text);
        ASSERT_FALSE(v) << text;
        const CrateError& error = v.error();
        ASSERT_EQ(error.size(), 3u) << text;
        const auto second = message_after(element(error, 1), kTimeTextSource);
        ASSERT_TRUE(second);
        EXPECT_EQ(*second, fmt::format("i64 from str error: {}", text));
        const CrateError* attempt = nested(error, 2);
        for (int k = 10; k >= 1; --k) {
            ASSERT_TRUE(attempt) << text << " attempt " << k;
            ASSERT_EQ(attempt->size(), k > 1 ? 3u : 2u) << text;
            const auto described = message_after(element(*attempt, 1), kTimeTextSource);
            ASSERT_TRUE(described);
            EXPECT_TRUE(described->starts_with(
                fmt::format("parse time error: {}, with description: ", text)));
            attempt = k > 1 ? nested(*attempt, 2) : nullptr;
        }
    }
    const auto empty = DateTimeValue::from_time_string("");
    EXPECT_EQ(message_after(element(empty.error(), 0), kTimeTextSource),
              "ParseIntError { kind: Empty }");
    const auto blank = DateTimeValue::from_time_string(" 1");
    EXPECT_EQ(message_after(element(blank.error(), 0), kTimeTextSource),
              "ParseIntError { kind: InvalidDigit }");
    const auto huge = DateTimeValue::from_time_string("99999999999999999999");
    EXPECT_EQ(message_after(element(huge.error(), 0), kTimeTextSource),
              "ParseIntError { kind: PosOverflow }");
    // The first attempt is the microsecond form.
    const CrateError* first = nested(empty.error(), 2);
    for (int k = 10; k > 1; --k) first = nested(*first, 2);
    EXPECT_EQ(message_after(element(*first, 1), kTimeTextSource),
              "parse time error: , with description: [year]-[month]-[day]T[hour]:[minute]:[second]"
              ".[subsecond digits:6][offset_hour sign:mandatory][offset_minute]");
}

TEST(TimeText, InstantsOutOfRange) {
    const auto v = DateTimeValue::from_time_string("253402300800");
    ASSERT_FALSE(v);
    ASSERT_EQ(v.error().size(), 3u);
    EXPECT_EQ(message_after(element(v.error(), 0), kTimeTextSource),
              "ComponentRange { name: \"timestamp\", minimum: -377705116800, maximum: "
              "253402300799, value: 253402300800, conditional_range: false }");
    EXPECT_EQ(message_after(element(v.error(), 1), kTimeTextSource),
              "from_unix_timestamp error: 253402300800");
    EXPECT_FALSE(DateTimeValue::from_time_string("-377705116801"));
}

TEST(TimeText, SingleAttempts) {
    const struct {
        const char* description;
        const char* text;
        const char* rendering;
    } cases[] = {
        {"[year]-[month]-[day]", "2024-13-05",
         "ParseFromDescription(\n    InvalidComponent(\n        \"month\",\n    ),\n)"},
        {"[year]-[month]-[day]", "2024-03-05", "TryFromParsed(\n    InsufficientInformation,\n)"},
        {"[year]-[month]-[day]T[hour][offset_hour]", "2023-02-29T00+00",
         "TryFromParsed(\n    ComponentRange(\n        ComponentRange {\n            name: "
         "\"day\",\n            minimum: 1,\n            maximum: 28,\n            value: 29,\n"
         "            conditional_range: true,\n        },\n    ),\n)"},
        {"[year]T", "2024t", "ParseFromDescription(\n    InvalidLiteral,\n)"},
        {"[year]", "2024 ", "UnexpectedTrailingCharacters"},
        {"[year]", "202",
         "ParseFromDescription(\n    InvalidComponent(\n        \"year\",\n    ),\n)"},
    };
    for (const auto& c : cases) {
        const auto v = parse_time_str_inner(c.description, c.text);
        ASSERT_FALSE(v) << c.text;
        ASSERT_EQ(v.error().size(), 2u);
        EXPECT_EQ(message_after(element(v.error(), 0), kTimeTextSource), c.rendering);
        EXPECT_EQ(message_after(element(v.error(), 1), kTimeTextSource),
                  fmt::format("parse time error: {}, with description: {}", c.text, c.description));
    }
    // An offset hour without a mandatory sign may omit it; the day and hour suffice otherwise.
    EXPECT_EQ(
        parse_time_str_inner("[year]-[month]-[day] [hour][offset_hour]", "2024-03-05 0708").value(),
        value(2024, 3, 5, 7, 0, 0, 0, 8 * 3600));
    EXPECT_EQ(parse_time_str_inner("[[[year]]", "[2024]+00").error().size(), 2u);
}

TEST(TimeText, DescriptionErrors) {
    const struct {
        const char* description;
        const char* rendering;
    } cases[] = {
        {"[foo]", "InvalidComponentName {\n    name: \"foo\",\n    index: 1,\n}"},
        {"x[year", "UnclosedOpeningBracket {\n    index: 1,\n}"},
        {"[ ]", "MissingComponentName {\n    index: 0,\n}"},
        {"[subsecond digits:10]",
         "InvalidModifier {\n    value: \"digits:10\",\n    index: 11,\n}"},
        {"[year sign:mandatory]",
         "InvalidModifier {\n    value: \"sign:mandatory\",\n    index: 6,\n}"},
    };
    for (const auto& c : cases) {
        const auto v = parse_time_str_inner(c.description, "2024");
        ASSERT_FALSE(v) << c.description;
        ASSERT_EQ(v.error().size(), 2u);
        EXPECT_EQ(message_after(element(v.error(), 0), kTimeTextSource), c.rendering);
        EXPECT_EQ(message_after(element(v.error(), 1), kTimeTextSource),
                  fmt::format("parse description error: {}", c.description));
    }
}
