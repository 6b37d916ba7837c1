#include "vizuzaror_base/async/crossed_time_cost.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using vizuzaror_base::CrossedTimeMicroSecCost;
using vizuzaror_base::CrossedTimeString;
using vizuzaror_base::MicroSecU128;

// Keeps an operation running until the process clock has moved on by at least `micro_sec`.
void run_for(MicroSecU128 micro_sec) {
    const MicroSecU128 start = CrossedTimeString::elapsed_micro_sec();
    while (CrossedTimeString::elapsed_micro_sec() - start < micro_sec) {
    }
}

TEST(CrossedTimeMicroSecCost, NewMeterAveragesZero) {
    EXPECT_EQ(CrossedTimeMicroSecCost().block_average_cost_micro_sec(), MicroSecU128(0));
}

TEST(CrossedTimeMicroSecCost, CopiesMeasureIntoOneAverage) {
    const CrossedTimeMicroSecCost meter;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test.
    const CrossedTimeMicroSecCost copy = meter;
    {
        const auto operation = meter.create_operator();
        run_for(2000);
    }
    {
        const auto operation = copy.create_operator();
        run_for(4000);
    }
    const MicroSecU128 average = meter.block_average_cost_micro_sec();
    EXPECT_GE(average, MicroSecU128(3000));
    EXPECT_LT(average, MicroSecU128(1'000'000));
    EXPECT_EQ(copy.block_average_cost_micro_sec(), average);
}

TEST(CrossedTimeMicroSecCost, OperatorsReleasedOnManyThreadsAllCount) {
    const CrossedTimeMicroSecCost meter;
    {
        const auto long_one = meter.create_operator();
        run_for(20'000);
    }
    // One operation of 20 ms and 80 short ones, all counted: the average falls well below 20 ms.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&meter] {
            for (int i = 0; i < 10; ++i) const auto quick = meter.create_operator();
        });
    threads.clear();
    const MicroSecU128 average = meter.block_average_cost_micro_sec();
    EXPECT_GE(average, MicroSecU128(20'000 / 81));
    EXPECT_LT(average, MicroSecU128(20'000 / 2));
}

}  // namespace
