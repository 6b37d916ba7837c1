/*
 * Checks delayed work and the arithmetic of its times. The tests read the steady clock themselves
 * and compare it with when items ran or with what dispatch_time answered. Items queued for the
 * same moment must keep their order, overdue ones must go ahead, and an item set for the end of
 * time must be freed without running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "dispatch_lite/dispatch.hpp"
#include "wait_for.hpp"

using dispatch_test::Count;

namespace {

std::uint64_t now() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Counts its destruction: how the tests see a callable freed.
struct TimedTracked {
    std::shared_ptr<Count> freed;
    explicit TimedTracked(std::shared_ptr<Count> count) : freed(std::move(count)) {}
    // Leaves the source empty, so a moved-from callable is not counted as freed.
    TimedTracked(TimedTracked&& other) noexcept : freed(std::move(other.freed)) {}
    ~TimedTracked() {
        if (freed) freed->add();
    }
    void operator()() const {}
};

}  // namespace

TEST(TimedWork, RunsNoEarlierThanItsTime) {
    dispatch_queue_t queue = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
    // Read before the due time is computed, so the measured span cannot come out shorter than the
    // 200 ms delay.
    const std::uint64_t start = now();
    std::uint64_t ran_at = 0;
    Count done;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 200 * NSEC_PER_MSEC), queue, [&] {
        // Stored before done is raised; the lock inside Count makes the value visible to the
        // waiting test.
        ran_at = now();
        done.add();
    });
    ASSERT_TRUE(done.wait_for(1));
    EXPECT_GE(ran_at - start, 200 * NSEC_PER_MSEC);
}

TEST(TimedWork, ItemsDueAtOneTimeRunInTheOrderQueuedAndPassedTimesAtOnce) {
    dispatch_queue_t queue = dispatch_queue_create("timed", DISPATCH_QUEUE_SERIAL);
    // Computed once and shared, so the twenty items tie exactly and their order of queuing
    // decides.
    const dispatch_time_t due = dispatch_time(DISPATCH_TIME_NOW, 50 * NSEC_PER_MSEC);
    std::vector<int> seen;
    Count done;
    for (int i = 0; i < 20; ++i)
        dispatch_after(due, queue, [&, i] {
            seen.push_back(i);
            done.add();
        });
    // Queued last but due five seconds ago, so it overtakes the twenty that are still waiting out
    // their 50 ms.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, -5 * static_cast<int64_t>(NSEC_PER_SEC)), queue,
                   [&] {
                       seen.push_back(-1);
                       done.add();
                   });
    ASSERT_TRUE(done.wait_for(21));
    dispatch_sync(queue, [] {});
    ASSERT_EQ(seen.size(), 21u);
    EXPECT_EQ(seen.front(), -1);
    // The overdue item took index 0, which moves item i to index i + 1.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i) + 1], i);
    dispatch_release(queue);
}

TEST(TimedWork, ForeverNeverRunsAndFreesTheCallable) {
    auto freed = std::make_shared<Count>();
    dispatch_after(DISPATCH_TIME_FOREVER,
                   dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                   TimedTracked(freed));
    EXPECT_TRUE(freed->wait_for(1));
    EXPECT_EQ(freed->value(), 1);
}

TEST(TimedWork, TimeArithmeticHoldsAtItsEnds) {
    const std::uint64_t before = now();
    const dispatch_time_t soon = dispatch_time(DISPATCH_TIME_NOW, 1000);
    EXPECT_GE(soon, before + 1000);
    EXPECT_EQ(dispatch_time(DISPATCH_TIME_FOREVER, -1), DISPATCH_TIME_FOREVER);
    // The sum would pass the largest 64-bit value, so it stops at forever instead of wrapping
    // round to a small, long-passed time.
    EXPECT_EQ(dispatch_time(DISPATCH_TIME_FOREVER - 10, 20), DISPATCH_TIME_FOREVER);
    EXPECT_EQ(dispatch_time(soon, std::numeric_limits<int64_t>::max()),
              soon + std::numeric_limits<int64_t>::max());
    EXPECT_EQ(dispatch_time(5000, -4000), 1000u);
    // 5000 - 6000 would fall below zero, so the result stops at 1; 0 is no choice, since it means
    // now.
    EXPECT_EQ(dispatch_time(5000, -6000), 1u);
    // The most negative delta has no positive counterpart in 64 signed bits, so plain negation
    // would overflow; it must end at 1 as well.
    EXPECT_EQ(dispatch_time(5000, std::numeric_limits<int64_t>::min()), 1u);
}
