// The face-effect cost store on a clock the test drives: the quantiles of a window, the window's
// end, the set's equal pairs and the kinds kept apart.

#include "effect_process_sample_manager.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using command_hub::EffectProcessSampleManager;
using command_hub::FaceCategoryEnum;

std::atomic<std::uint64_t> g_now{0};
std::uint64_t test_clock() { return g_now.load(); }

template <class T>
vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> as_result(vizuzaror_base::Task<T> task) {
    T value = co_await std::move(task);
    co_return value;
}

template <class T>
T run(vizuzaror_base::Task<T> task) {
    auto result = vizuzaror_future_running::ConstRunTimeNative::block_on_future<T>(
        vizuzaror_base::box_future(as_result(std::move(task))));
    EXPECT_TRUE(result.has_value());
    return *std::move(result);
}

class EffectCostSamples : public testing::Test {
  protected:
    void SetUp() override { g_now = 1'000; }

    std::optional<std::string> sample(FaceCategoryEnum kind, std::uint64_t cost, std::uint64_t at) {
        g_now = at;
        return run(manager.entry_effect_frame_cost_element(kind, cost));
    }

    EffectProcessSampleManager manager{&test_clock};
};

constexpr auto kU = FaceCategoryEnum::CategoryProtoFaceU;
constexpr auto kB = FaceCategoryEnum::CategoryProtoFaceB;
constexpr std::uint64_t kStart = 1'000;
constexpr std::uint64_t kWindow = 60'000'000;

// Costs of 1 to 10 ms in one window: the 1st, the 9th (ceil(7.5) = 8), and the 10th twice
// (ceil(9.5) = 10 lowered to 9, and the last).
TEST_F(EffectCostSamples, TenSamplesGiveTheFirstNinthAndTenthTwice) {
    for (std::uint64_t cost = 1; cost <= 9; ++cost) {
        EXPECT_EQ(sample(kU, cost * 1'000, kStart + cost - 1), std::nullopt);
    }
    EXPECT_EQ(sample(kU, 10'000, kStart + kWindow + 1),
              "effect process cost info, 0: 0.001 sec(s), 0.75: 0.009 sec(s), 0.95: 0.010 "
              "sec(s), 1: 0.010 sec(s) every frame at last minute with plugin: CategoryProtoFaceU");
    EXPECT_EQ(run(manager.sample_count(kU)), 0u);
}

// Exactly 60 000 000 us after the start the window stays open; a microsecond later it closes,
// and the next window starts at that sample: alone in it, its cost is every item.
TEST_F(EffectCostSamples, TheWindowEndsOnlyAfterSixtySeconds) {
    EXPECT_EQ(sample(kB, 4'000, kStart), std::nullopt);
    EXPECT_EQ(sample(kB, 2'000, kStart + kWindow), std::nullopt);
    EXPECT_EQ(run(manager.sample_count(kB)), 2u);
    EXPECT_EQ(sample(kB, 3'000, kStart + kWindow + 1),
              "effect process cost info, 0: 0.002 sec(s), 0.75: 0.004 sec(s), 0.95: 0.004 "
              "sec(s), 1: 0.004 sec(s) every frame at last minute with plugin: CategoryProtoFaceB");
    EXPECT_EQ(sample(kB, 7'000, kStart + 2 * kWindow + 1), std::nullopt);
    EXPECT_EQ(sample(kB, 7'000, kStart + 2 * kWindow + 2),
              "effect process cost info, 0: 0.007 sec(s), 0.75: 0.007 sec(s), 0.95: 0.007 "
              "sec(s), 1: 0.007 sec(s) every frame at last minute with plugin: CategoryProtoFaceB");
}

// Two equal costs in the same microsecond are one pair; kinds have windows of their own.
TEST_F(EffectCostSamples, EqualPairsAreHeldOnceAndKindsStayApart) {
    EXPECT_EQ(sample(kU, 5'000, kStart), std::nullopt);
    EXPECT_EQ(sample(kU, 5'000, kStart), std::nullopt);
    EXPECT_EQ(sample(kU, 5'000, kStart + 1), std::nullopt);
    EXPECT_EQ(run(manager.sample_count(kU)), 2u);
    EXPECT_EQ(sample(kB, 9'000, kStart + kWindow), std::nullopt);
    EXPECT_EQ(run(manager.sample_count(kB)), 1u);
    const auto closed = sample(kU, 6'000, kStart + kWindow + 1);
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(
        closed->ends_with("1: 0.006 sec(s) every frame at last minute with plugin: "
                          "CategoryProtoFaceU"))
        << *closed;
    EXPECT_EQ(run(manager.sample_count(kB)), 1u);
    EXPECT_EQ(run(manager.sample_count(FaceCategoryEnum::CategoryProtoFaceT)), 0u);
}

}  // namespace
