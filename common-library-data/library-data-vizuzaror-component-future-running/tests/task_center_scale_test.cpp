#include <gtest/gtest.h>

#include <algorithm>

#include "task_test_support.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"

namespace {

using namespace task_test;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kTaskCount = 100'000;
#else
constexpr int kTaskCount = 1'000'000;
#endif
constexpr int kBatch = 10'000;

// A process that spawns a task per packet for hours keeps a flat center: each task leaves it
// when it ends, whether or not a final wait runs.
TEST(TaskCenterScale, AMillionShortTasksLeaveTheCenterAsTheyEnd) {
    ASSERT_TRUE(centers_settled());
    const ConstTaskCenter::CenterSize before{};
    auto polls = std::make_shared<std::atomic<int>>(0);
    std::size_t largest = 0;
    for (int spawned = 0; spawned < kTaskCount;) {
        for (int i = 0; i < kBatch; ++i, ++spawned) {
            ASSERT_TRUE(ConstRunTime10::base_spawn_result_10(
                            BoxFuture<CrateResult<void>>(std::make_unique<CountedBody>(polls)))
                            .has_value());
        }
        ASSERT_TRUE(wait_until([&] { return polls->load() == spawned; }));
        largest = std::max(largest, size_of(ConstTaskInfo::kPriorityBusiness).m_registered);
    }
    EXPECT_LE(largest, before.m_registered + kBatch);
    EXPECT_TRUE(wait_until([&] { return size_of(ConstTaskInfo::kPriorityBusiness) == before; }));
}

}  // namespace
