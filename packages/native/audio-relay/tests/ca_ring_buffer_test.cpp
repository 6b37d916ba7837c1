/*
 * Checks the ring's sizing, its time window and what a fetch returns inside and outside that
 * window, on a single thread. The table-driven part allocates a ring of 128 frames, runs a case's
 * stores in order, compares the window left behind and then compares one fetch frame by frame.
 * Frames are filled with values derived from their sample time and channel, so data that lands at
 * the wrong time is told apart from the right data. Order matters within a case, because each
 * store moves the window that the next store and the fetch work on.
 */
#include "audio_relay/ca_ring_buffer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ring_frames.hpp"

namespace audio_relay {
namespace {

using testing::TwoChannelFrames;
using E = CARingBufferError;

TEST(CARingBufferAllocate, RoundsTheCapacityUpToAPowerOfTwo) {
    CARingBuffer ring;
    // 100 frames become 128, which lets the mask 127 turn a sample time into a ring position. The
    // byte capacity is 128 * 4 = 512, for one channel and not for both.
    ring.allocate(2, 4, 100);
    EXPECT_EQ(ring.capacityFrames(), 128u);
    EXPECT_EQ(ring.capacityFramesMask(), 127u);
    EXPECT_EQ(ring.capacityBytes(), 512u);
    EXPECT_EQ(ring.channels(), 2u);
    const auto bounds = ring.getTimeBounds();
    EXPECT_TRUE(bounds.consistent);
    EXPECT_EQ(bounds.bounds.startTime, 0);
    EXPECT_EQ(bounds.bounds.endTime, 0);
}

TEST(CARingBufferAllocate, PowersOfTwoAndLeadingZeroes) {
    EXPECT_EQ(nextPowerOfTwo(1), 1u);
    EXPECT_EQ(nextPowerOfTwo(5), 8u);
    EXPECT_EQ(nextPowerOfTwo(8), 8u);
    EXPECT_EQ(nextPowerOfTwo(10240), 16384u);
    EXPECT_EQ(countLeadingZeroes(0), 32u);
    EXPECT_EQ(countLeadingZeroes(1), 31u);
    EXPECT_EQ(countLeadingZeroes(0x80000000u), 0u);
}

// The second allocation has the same size, yet the frames must still go. The fetch succeeds on the
// empty window and writes zeros.
TEST(CARingBufferAllocate, ReallocatingDiscardsTheHeldFrames) {
    CARingBuffer ring;
    ring.allocate(2, 4, 128);
    TwoChannelFrames in(64);
    in.fillFrom(0);
    ASSERT_EQ(ring.store(in.list(), 64, 0), E::noError);
    ring.allocate(2, 4, 128);
    TwoChannelFrames out(64);
    ASSERT_EQ(ring.fetch(out.list(), 64, 0), E::noError);
    for (std::size_t i = 0; i < 64; ++i) {
        ASSERT_EQ(out.at(0, i), 0) << i;
    }
    EXPECT_EQ(ring.getTimeBounds().bounds.endTime, 0);
}

// What a fetch must give for the sample times [from, to): the frames stored there, silence or
// the list's bytes left as they were.
enum class Fill { Data, Zero, Untouched };
// A half-open range, so neighbouring segments share a boundary: [72, 100) and [100, 200) together
// cover 128 frames.
struct Segment {
    std::int64_t from;
    std::int64_t to;
    Fill fill;
};
struct Store {
    std::uint32_t frames;
    std::int64_t start;
    E result = E::noError;
};
struct Fetch {
    std::uint32_t frames;
    std::int64_t start;
    std::vector<Segment> expect;  // by sample time, from max(0, start)
};
// The start and end times are the window expected once the stores are done. With no fetch given,
// the case ends after that comparison.
struct RingCase {
    std::string name;
    std::vector<Store> stores;
    std::optional<Fetch> fetch;
    std::int64_t startTime;
    std::int64_t endTime;
};

class CARingBufferCases : public ::testing::TestWithParam<RingCase> {};

TEST_P(CARingBufferCases, StoresFetchesAndBounds) {
    const RingCase& c = GetParam();
    CARingBuffer ring;
    ring.allocate(2, 4, 100);
    for (const Store& s : c.stores) {
        // At least one frame is allocated, so a store of zero frames still passes a list with a
        // real buffer. The fetch below does likewise.
        TwoChannelFrames in(std::max<std::uint32_t>(s.frames, 1));
        in.fillFrom(s.start);
        ASSERT_EQ(ring.store(in.list(), s.frames, s.start), s.result)
            << s.frames << " frames at " << s.start;
    }
    const auto bounds = ring.getTimeBounds();
    ASSERT_TRUE(bounds.consistent);
    EXPECT_EQ(bounds.bounds.startTime, c.startTime);
    EXPECT_EQ(bounds.bounds.endTime, c.endTime);
    if (!c.fetch) {
        return;
    }
    const Fetch& f = *c.fetch;
    TwoChannelFrames out(std::max<std::uint32_t>(f.frames, 1));
    ASSERT_EQ(ring.fetch(out.list(), f.frames, f.start), E::noError);
    // The first output frame belongs to time 0 when the fetch starts below zero: from -8, output
    // frame 0 is sample time 0, not -8.
    const std::int64_t first = std::max<std::int64_t>(0, f.start);
    std::size_t checked = 0;
    for (const Segment& seg : f.expect) {
        for (std::int64_t t = seg.from; t < seg.to; ++t, ++checked) {
            const auto i = static_cast<std::size_t>(t - first);
            for (int ch = 0; ch < 2; ++ch) {
                const std::int32_t want = seg.fill == Fill::Data ? TwoChannelFrames::valueAt(t, ch)
                                          : seg.fill == Fill::Zero ? 0
                                                                   : testing::kUntouched;
                ASSERT_EQ(out.at(ch, i), want) << "sample time " << t << " channel " << ch;
            }
        }
    }
    // The segments must account for each frame of the output, or a case could pass with part of
    // its result unchecked. For the zero-frame fetch this is the one spare frame, expected
    // untouched.
    EXPECT_EQ(checked, out.frames());
}

// The window ends where the last accepted store ends and reaches back at most 128 frames. In the
// sliding case the end is 100 + 100 = 200 and the start 200 - 128 = 72; times 64 to 99 were never
// stored, so 72 to 99 read as zero. In the stale-frames case, times 128 to 139 share ring
// positions 0 to 11 with the first store's oldest frames, which would show through without
// zeroing. A store that goes back, to 50 when the end is 64, restarts the window at 50.
const RingCase kCases[] = {
    {"StoreAndFetchAtZero", {{64, 0}}, Fetch{64, 0, {{0, 64, Fill::Data}}}, 0, 64},
    {"SlidingWindowZeroesTheGapAndWraps",
     {{64, 0}, {100, 100}},
     Fetch{128, 72, {{72, 100, Fill::Zero}, {100, 200, Fill::Data}}},
     72,
     200},
    {"AWriteGoingBackDropsTheHeldFrames",
     {{64, 0}, {16, 50}},
     Fetch{64, 0, {{0, 50, Fill::Zero}, {50, 64, Fill::Data}}},
     50,
     66},
    {"AGapAfterTheWindowIsZeroedOverStaleFrames",
     {{128, 0}, {16, 140}},
     Fetch{128, 28, {{28, 128, Fill::Data}, {128, 140, Fill::Zero}, {140, 156, Fill::Data}}},
     28,
     156},
    {"TooMuchChangesNothing",
     {{64, 0}, {129, 64, E::tooMuch}},
     Fetch{64, 0, {{0, 64, Fill::Data}}},
     0,
     64},
    {"TheWholeRingAtZero", {{128, 0}}, Fetch{128, 0, {{0, 128, Fill::Data}}}, 0, 128},
    {"TheWholeRingWrapping",
     {{64, 0}, {128, 64}},
     Fetch{128, 64, {{64, 192, Fill::Data}}},
     64,
     192},
    {"FetchPartlyAfterTheWindow",
     {{64, 0}},
     Fetch{64, 32, {{32, 64, Fill::Data}, {64, 96, Fill::Zero}}},
     0,
     64},
    {"FetchPartlyBeforeTheWindow",
     {{64, 0}, {64, 64}, {64, 128}},
     Fetch{32, 48, {{48, 64, Fill::Zero}, {64, 80, Fill::Data}}},
     64,
     192},
    {"FetchWhollyBeforeTheWindow",
     {{64, 0}, {64, 64}, {64, 128}},
     Fetch{32, 0, {{0, 32, Fill::Zero}}},
     64,
     192},
    {"FetchWhollyAfterTheWindow", {{64, 0}}, Fetch{32, 300, {{300, 332, Fill::Zero}}}, 0, 64},
    {"ANegativeStartIsRaisedToZero", {{64, 0}}, Fetch{16, -8, {{0, 16, Fill::Data}}}, 0, 64},
    {"ZeroFramesTouchNothing", {{64, 0}, {0, 500}}, Fetch{0, 0, {{0, 1, Fill::Untouched}}}, 0, 64},
};

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Ring, CARingBufferCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace audio_relay
