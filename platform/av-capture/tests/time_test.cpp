/*
 * Checks that media times behave as exact fractions of a timescale and that unusable input yields
 * an invalid time.
 */
#include "av_capture/time.hpp"

#include <gtest/gtest.h>

namespace {

using av_capture::CMTime;

TEST(CMTime, FrameDurationsInTimescale600) {
    EXPECT_EQ(av_capture::CMTimeMakeWithSeconds(1.0 / 30, 600), (CMTime{20, 600}));
    // 600 ticks per second over 15 frames gives 40 ticks each.
    EXPECT_EQ(av_capture::CMTimeMakeWithSeconds(1.0 / 15, 600), (CMTime{40, 600}));
    EXPECT_FALSE(av_capture::CMTimeMakeWithSeconds(1.0, 0).isValid());
}

TEST(CMTime, SumsStayExact) {
    CMTime sum = av_capture::kCMTimeZero;
    for (int i = 0; i < 900; ++i) sum = av_capture::CMTimeAdd(sum, CMTime{20, 600});
    EXPECT_EQ(sum, (CMTime{18000, 600}));
    EXPECT_GE(sum.seconds(), 30.0);
    // Unlike timescales meet at 6: 2/6 + 3/6 = 5/6.
    EXPECT_EQ(av_capture::CMTimeAdd(CMTime{1, 3}, CMTime{1, 2}), (CMTime{5, 6}));
    EXPECT_FALSE(av_capture::CMTimeAdd(CMTime{1, 3}, av_capture::kCMTimeInvalid).isValid());
}

}  // namespace
