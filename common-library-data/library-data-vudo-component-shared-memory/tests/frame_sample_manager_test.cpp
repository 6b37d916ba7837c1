// Frame-rate samples on a driven clock: when rate lines come, what they read, and the window.

#include "vudo_shared_memory/frame_sample_manager.hpp"

#include <gtest/gtest.h>

#include "shm_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"

using namespace vudo_shared_memory;
using shm_test::tencent_ident;
using vizuzaror_base::park_on_future;

namespace {

std::atomic<std::uint64_t> g_micro_sec{0};
std::uint64_t driven_clock() { return g_micro_sec.load(); }

// The lines of frames at `per_second` from `from` up to and including `to` seconds.
std::vector<std::string> frames(const FrameSampleManager& manager,
                                const ProtoSharedMemoryIdent& ident, double per_second, double from,
                                double to) {
    std::vector<std::string> lines;
    for (double t = from; t <= to; t += 1.0 / per_second) {
        g_micro_sec = static_cast<std::uint64_t>(t * 1e6);
        auto line = park_on_future(manager.entry_frame_element(ident));
        EXPECT_TRUE(line);
        if (*line) lines.push_back(**line);
    }
    return lines;
}

}  // namespace

TEST(FrameSampleManager, OneRateLineAMinute) {
    const FrameSampleManager manager(&driven_clock);
    const auto ident = tencent_ident(1);
    const auto first = frames(manager, ident, 30, 0, 61);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(0, 4), "30.0") << first[0];
    EXPECT_EQ(first[0].substr(5, 31), " frame(s) every second, ident: ");
    EXPECT_TRUE(shm_test::contains(first[0], ident.debug_render(true)));
    EXPECT_TRUE(frames(manager, ident, 30, 61.01, 120).empty());
}

TEST(FrameSampleManager, TheWindowAndTheIdentifiersKeepApart) {
    const FrameSampleManager manager(&driven_clock);
    const auto one = tencent_ident(1);
    const auto two = tencent_ident(2);
    for (std::uint64_t k = 0; k < 7201; ++k) {
        g_micro_sec = k;
        ASSERT_TRUE(park_on_future(manager.entry_frame_element(one)));
    }
    g_micro_sec = 0;
    ASSERT_TRUE(park_on_future(manager.entry_frame_element(two)));
    EXPECT_EQ(park_on_future(manager.sample_count(one)), 7200u);
    EXPECT_EQ(park_on_future(manager.sample_count(two)), 1u);
    EXPECT_EQ(park_on_future(manager.sample_count(tencent_ident(3))), 0u);
}

TEST(FrameSampleElement, RatesOverTheWholeWindowAndTheMinuteBoundary) {
    struct Case {
        std::size_t count;
        std::uint64_t now;
        const char* rate;
    };
    // `count` samples from 1 s on, the last at `now`; the element was made at 0.
    const Case cases[] = {{330, 61'000'000, "05.50"},
                          {7200, 61'000'000, "120.00"},
                          {2, 60'000'000, nullptr},
                          {2, 60'000'001, "00.03"}};
    for (const auto& c : cases) {
        const auto element = FrameSampleElement::from_ident(tencent_ident(1), 0);
        {
            auto queue = element.sample_queue->try_write();
            ASSERT_TRUE(queue);
            (*queue)->assign(c.count - 1,
                             c.now == 60'000'000 || c.now == 60'000'001 ? 0 : 1'000'000);
        }
        auto line = park_on_future(element.update_last_micro_sec(c.now));
        ASSERT_TRUE(line);
        if (!c.rate) {
            EXPECT_FALSE(*line) << **line;
            continue;
        }
        ASSERT_TRUE(*line) << c.rate;
        EXPECT_EQ((*line)->substr(0, (*line)->find(' ')), c.rate);
        EXPECT_EQ(element.last_micro_sec->load(), c.now);
    }
}
