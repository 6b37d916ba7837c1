/*
 * Checks the two clocks behind CrossedTimeString: a monotonic count of microseconds since one
 * start instant, and wall-clock times and stamps at a fixed offset of +08:00. Asking for the
 * system's own local time is expected to fail, and the fallback answers with the fixed offset
 * instead. Tests that read a running clock use bounds, since time passes between two readings.
 */
#include "vizuzaror_base/texts/crossed_time_string.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

using vizuzaror_base::CrossedTimeString;
using vizuzaror_base::DateTimeValue;
using vizuzaror_base::TraitInstantTime;

TEST(CrossedTimeString, SubMicroTruncatesAndSaturatesAtZero) {
    const auto t0 = std::chrono::steady_clock::now();
    // The difference is 2500.999 microseconds and must be cut to 2500, not rounded to 2501.
    const auto t1 = t0 + std::chrono::nanoseconds(2'500'999);
    EXPECT_EQ(static_cast<std::uint64_t>(TraitInstantTime::sub_micro(t1, t0)), 2500u);
    // An earlier instant minus a later one gives 0; in an unsigned result a plain subtraction
    // would wrap to a huge number.
    EXPECT_EQ(static_cast<std::uint64_t>(TraitInstantTime::sub_micro(t0, t1)), 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(TraitInstantTime::sub_micro(t0, t0)), 0u);
}

TEST(CrossedTimeString, ElapsedCountsFromOneProcessStartInstant) {
    const auto first = CrossedTimeString::elapsed_micro_sec();
    // The deadline is set after the first reading, so at least 3 ms lie between the two readings.
    // Cutting both to whole microseconds can't bring the difference below 3000.
    const auto waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    while (std::chrono::steady_clock::now() < waited) {
    }
    const auto second = CrossedTimeString::elapsed_micro_sec();
    EXPECT_GE(second - first, 3000u);
}

TEST(CrossedTimeString, LocalTimeIsTheFixedPlusEightOffset) {
    const auto local = CrossedTimeString::current_time_local();
    ASSERT_FALSE(local);
    EXPECT_NE(local.error().compact().find("crossed_time_string.cpp:"), std::string::npos);
    EXPECT_NE(local.error().compact().find(", not supported]"), std::string::npos);

    const DateTimeValue utc = CrossedTimeString::current_time_utc();
    const DateTimeValue at8 = CrossedTimeString::current_time_local_or_utc();
    EXPECT_EQ(utc.offset_seconds, 0);
    // 8 hours times 3600 seconds is 28800.
    EXPECT_EQ(at8.offset_seconds, 28800);
    // Both values name the same moment, whatever their offset. UTC is read first, so the other may
    // be later by the one second that ticked over in between.
    EXPECT_LE(at8.unix_seconds() - utc.unix_seconds(), 1);
    EXPECT_GE(at8.unix_seconds(), utc.unix_seconds());

    // 16:30 UTC is 00:30 of the next day at +08:00.
    const std::int64_t at_1630 = (19'000LL * 86400 + 16 * 3600 + 30 * 60) * 1'000'000'000;
    const auto shifted = DateTimeValue::from_unix_nanos(at_1630, 28800).value();
    const auto plain = DateTimeValue::from_unix_nanos(at_1630, 0).value();
    // Day 19000 after the epoch is the 8th of its month, so adding one to the day doesn't run past
    // the month's end.
    EXPECT_EQ(shifted.day, plain.day + 1);
    EXPECT_EQ(shifted.hour, 0);
    EXPECT_EQ(shifted.minute, 30);
}

TEST(CrossedTimeString, StampTextsHaveTheMicrosecondFormAndATag) {
    const std::string stamp = CrossedTimeString::time_stamp_offset(0);
    EXPECT_TRUE(
        std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+0800)")))
        << stamp;
    const std::string day_later = CrossedTimeString::time_stamp_offset(86400);
    // Date 10, T 1, time 8, point 1, fraction 6 and offset 5 make 31 characters. With fixed widths
    // and the largest unit first, comparing the texts compares the times.
    EXPECT_EQ(day_later.size(), 31u);
    EXPECT_GT(day_later, stamp);
    // An offset too large for the calendar gives an empty text and no exception, so a caller has
    // to check for it.
    EXPECT_EQ(CrossedTimeString::time_stamp_offset(~0ULL), "");

    const std::string tagged = CrossedTimeString::time_stamp_with_random_string();
    EXPECT_TRUE(std::regex_match(
        tagged, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+0800-[a-zA-Z]{2}\d+)")))
        << tagged;
}
