// The status check's records in the relay's log file.

#include "audio_relay/check_err.hpp"

#include <gtest/gtest.h>

#include "relay_log.hpp"

namespace {

using audio_relay::checkErr;

// Reports the line of its own check through the reference. The assignment must stay directly above
// the return, since it counts one line ahead.
std::optional<OSStatus> failing_step(unsigned& line) {
    line = __LINE__ + 1;
    return checkErr(-10851);
}

TEST(CheckErr, ASuccessLogsNothingAndAnswersAbsent) {
    relay_test::log_directory();
    int calls = 0;
    // The lambda counts its own runs, so a check that evaluated its argument twice would give 2
    // here.
    EXPECT_EQ(checkErr([&] { return ++calls, OSStatus{0}; }()), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(relay_test::records_with("veltrano.audio.helper").empty());
}

TEST(CheckErr, AFailureLogsOneErrorRecordWithTheChecksPlaceAndAnswersTheStatus) {
    relay_test::log_directory();
    // Must stay directly above the checked line, as the record is compared with this number.
    const unsigned line = __LINE__ + 1;
    EXPECT_EQ(checkErr(-10851), -10851);
    const auto records = relay_test::records_with("veltrano.audio.helper");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find(" ERROR checkErr(_:file:line:) "), std::string::npos) << records[0];
    // The file as the compiler names it (relative to the build tree under Ninja).
    EXPECT_NE(records[0].find(": veltrano.audio.helper Error: -10851 ->  "), std::string::npos)
        << records[0];
    EXPECT_TRUE(records[0].ends_with("packages/native/audio-relay/tests/check_err_test.cpp:" +
                                     std::to_string(line)))
        << records[0];
}

TEST(CheckErr, NestedChecksLogOncePerLevelEachWithItsOwnPlace) {
    relay_test::log_directory();
    unsigned inner_line = 0;
    const unsigned outer_line = __LINE__ + 1;
    // The inner check runs first, as the outer one's argument, so its record comes first. Its
    // answer carries -10851 on to the outer check; an absent answer would become 0, a success, and
    // log nothing there.
    EXPECT_EQ(checkErr(failing_step(inner_line).value_or(0)), -10851);
    const auto records = relay_test::records_with("veltrano.audio.helper Error: -10851 ->  ");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].ends_with("check_err_test.cpp:" + std::to_string(inner_line)))
        << records[0];
    EXPECT_TRUE(records[1].ends_with("check_err_test.cpp:" + std::to_string(outer_line)))
        << records[1];
}

}  // namespace
