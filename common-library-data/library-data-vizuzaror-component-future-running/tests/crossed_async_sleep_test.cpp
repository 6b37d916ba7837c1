/*
 * Runs the sleep, time-out, retry and tick coroutines against the real steady clock, most of them
 * through block_on from the test thread. The helpers value_now and value_after supply operations
 * that finish at once or after a sleep, and the tests set them against limits to see which side
 * decides the result. Tests that compare task counts first assert centers_settled, because the
 * counts belong to centers shared by the whole process. Clock checks are mostly lower bounds, so a
 * slow machine does not fail them.
 */
#include "vizuzaror_future_running/crossed_async_sleep.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "task_test_support.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_tick.hpp"

namespace {

using namespace task_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Task<CrateResult<int>> value_now(int value) { co_return value; }

// A failed sleep comes back as this task's own error, so a test that expects the value fails with
// the reason instead of passing on an unslept result.
Task<CrateResult<int>> value_after(CrossedDuration duration, int value) {
    auto slept = co_await CrossedAsyncSleep::from_duration(duration);
    if (!slept) co_return std::unexpected(std::move(slept.error()));
    co_return value;
}

TEST(CrossedDuration, MicrosecondsDropTheRestAndSaturate) {
    EXPECT_EQ(CrossedDuration({0, 1500}).saturated_micros(), 1u);
    EXPECT_EQ(CrossedDuration({0, 999}).saturated_micros(), 0u);
    // The second gives 1'000'000 and 999'999'900 ns give 999'999 whole microseconds; the last 900
    // ns are dropped, where rounding up would give 2'000'000.
    EXPECT_EQ(CrossedDuration({1, 999'999'900}).saturated_micros(), 1'999'999u);
    EXPECT_EQ(CrossedDuration::from_millis(1500).saturated_micros(), 1'500'000u);
    // "No limit" stays the longest duration instead of wrapping to a short one.
    const auto most = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(CrossedDuration::from_secs(most).saturated_micros(), most);
    // This is the smallest count of whole seconds whose microseconds no longer fit 64 bits:
    // 18'446'744'073'710 s. Wrapped, the product would be 448'384 us, less than half a second.
    EXPECT_EQ(CrossedDuration::from_secs(most / 1'000'000 + 1).saturated_micros(), most);
}

// Counts the business tasks once the sleep beside it has been started.
Task<void> look(std::atomic<std::size_t>* seen) {
    seen->store(size_of(ConstTaskInfo::kPriorityBusiness).m_registered);
    co_return;
}

TEST(CrossedAsyncSleep, SleepsAtLeastItsDurationAsARegisteredBusinessTask) {
    ASSERT_TRUE(centers_settled());
    // A value-initialized size, not a reading of the center. It can serve as the baseline because
    // the line above has asserted that the centers are settled.
    const ConstTaskCenter::CenterSize before{};
    std::atomic<std::size_t> seen_registered{0};
    auto sleep_and_look = [](std::atomic<std::size_t>* seen) -> Task<CrateResult<int>> {
        auto sleeping = CrossedAsyncSleep::from_duration(CrossedDuration::from_millis(40));
        // The sleep stands before look in the join because the count is meant to include the
        // sleep's task. look yields no result, so element 0 is the one that can carry an error.
        auto looked = co_await vizuzaror_base::join(std::move(sleeping), look(seen));
        if (!std::get<0>(looked)) co_return std::unexpected(std::get<0>(looked).error());
        co_return 0;
    };
    const auto start = Clock::now();
    ASSERT_TRUE(block_on(sleep_and_look(&seen_registered)).has_value());
    EXPECT_GE(Clock::now() - start, 40ms);
    // The difference is exactly one: the sleep adds a task to the business center, while the
    // coroutine that block_on drives is not counted there.
    EXPECT_EQ(seen_registered.load(), before.m_registered + 1);
    EXPECT_TRUE(wait_until([&] { return size_of(ConstTaskInfo::kPriorityBusiness) == before; }));
    // 999 ns is zero whole microseconds, and such a sleep still has to end with success.
    EXPECT_TRUE(block_on(CrossedAsyncSleep::from_duration({0, 999})).has_value());
}

TEST(CrossedAsyncSleep, TimeOutTextsShowTheDurationInOneUnit) {
    struct Case {
        CrossedDuration duration;
        const char* shown;
    };
    // Six seconds stay in seconds with three decimals, while 90 s become 90 / 60 = 1.50 minutes
    // with two. 20 ms show as 0.020 and not as a rounded zero.
    for (const Case& c : {Case{CrossedDuration::from_secs(6), "6.000 sec(s)"},
                          Case{CrossedDuration::from_secs(90), "1.50 min(s)"},
                          Case{CrossedDuration::from_millis(20), "0.020 sec(s)"}}) {
        const CrateError error = vizuzaror_future_running::detail::time_out_error(c.duration);
        ASSERT_EQ(error.size(), 1u);
        EXPECT_TRUE(
            entry(error, 0).ends_with(std::string(", CrossedAsyncSleep time out for ") + c.shown))
            << entry(error, 0);
    }
    auto timed_out =
        block_on(CrossedAsyncSleep::time_out(PendingJob<int>{}, CrossedDuration::from_millis(20)));
    ASSERT_FALSE(timed_out.has_value());
    // Compares the whole error with one built directly from the same duration, so time_out may
    // neither wrap nor extend it.
    EXPECT_EQ(timed_out.error(),
              vizuzaror_future_running::detail::time_out_error(CrossedDuration::from_millis(20)))
        << timed_out.error().compact();
}

TEST(CrossedAsyncSleep, TheOperationWinsWhenItIsReadyInTheSameWakeUp) {
    // With a zero limit both sides can be ready at the first look, and the 7 shows that the
    // operation is preferred. The second case has the operation suspend for 5 ms first, far inside
    // its limit.
    EXPECT_EQ(block_on(CrossedAsyncSleep::time_out(value_now(7), CrossedDuration{})),
              CrateResult<int>(7));
    EXPECT_EQ(block_on(CrossedAsyncSleep::time_out(value_after(CrossedDuration::from_millis(5), 8),
                                                   CrossedDuration::from_secs(3600))),
              CrateResult<int>(8));
}

TEST(CrossedAsyncSleep, ATimeOutOfNoLimitNeverFires) {
    const auto most = std::numeric_limits<std::uint64_t>::max();
    // The second limit is the largest value of both fields, so any sum with the current time would
    // overflow. A deadline wrapped into the past would fire before the operation's 30 ms are over
    // and give an error instead of 9.
    for (const CrossedDuration limit :
         {CrossedDuration::from_secs(most), CrossedDuration{most, 999'999'999}}) {
        EXPECT_EQ(block_on(CrossedAsyncSleep::time_out(
                      value_after(CrossedDuration::from_millis(30), 9), limit)),
                  CrateResult<int>(9));
    }
}

TEST(CrossedAsyncSleep, ADroppedSleepEndsItsTaskLongBeforeItsTime) {
    ASSERT_TRUE(centers_settled());
    const ConstTaskCenter::CenterSize before{};
    const auto start = Clock::now();
    EXPECT_EQ(block_on(CrossedAsyncSleep::time_out(value_after(CrossedDuration::from_millis(5), 1),
                                                   CrossedDuration::from_secs(3600))),
              CrateResult<int>(1));
    EXPECT_TRUE(wait_until([&] { return size_of(ConstTaskInfo::kPriorityBusiness) == before; }));
    // The bound is the time limit itself: below it, the sleep's task must have ended because its
    // owner was dropped, not because its timer ran out.
    EXPECT_LT(Clock::now() - start, 3600s);
}

TEST(CrossedAsyncSleep, RetryStopsAtTheFirstSuccessOrAtTheMaximum) {
    int made = 0;
    // The counter rises when the maker is called, not when the task runs. The number goes in as a
    // parameter, which the coroutine frame copies; a capture would sit in the inner lambda, a
    // temporary gone before the task is awaited.
    auto failing = [&made] {
        return [](int n) -> Task<CrateResult<int>> {
            co_return std::unexpected(CrateError("attempt " + std::to_string(n) + " failed"));
        }(made++);
    };
    testing::internal::CaptureStdout();
    // A maximum of zero makes no attempt at all, so made is still 0 afterwards and the next run's
    // attempts are numbered from 0. The final count of 6 therefore covers both runs.
    auto none = block_on(CrossedAsyncSleep::future_retry_with_time_limited(
        failing, RetryMaxCount{0}, RetryTimeLimitSec{6}));
    auto six = block_on(CrossedAsyncSleep::future_retry_with_time_limited(failing, RetryMaxCount{6},
                                                                          RetryTimeLimitSec{6}));
    // Capturing ends before the first ASSERT, since an early return would leave stdout redirected
    // for the tests that follow.
    const std::string records = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(none.has_value());
    EXPECT_TRUE(entry(none.error(), 0).ends_with(", reach max count: 0")) << entry(none.error(), 0);
    ASSERT_FALSE(six.has_value());
    EXPECT_TRUE(entry(six.error(), 0).ends_with(", reach max count: 6")) << entry(six.error(), 0);
    EXPECT_EQ(made, 6);
    for (int n = 0; n < 6; ++n) {
        const std::string attempt = "attempt " + std::to_string(n) + " failed,\n";
        const std::size_t at = records.find(attempt);
        ASSERT_NE(at, std::string::npos) << records;
        // Searching from the attempt's own text ties each retry count to its failure. Counts start
        // at 0, so the last record of six reads 5 with max 6.
        EXPECT_NE(records.find(", retry count: " + std::to_string(n) + ", max: 6,\n", at),
                  std::string::npos)
            << records;
    }

    int third = 0;
    auto succeeds_third = [&third] {
        return [](int n) -> Task<CrateResult<int>> {
            if (n < 2) co_return std::unexpected(CrateError("not yet"));
            co_return n;
        }(third++);
    };
    testing::internal::CaptureStdout();
    // Attempts 0 and 1 fail and attempt 2 returns its number, so the default maximum has to allow
    // three attempts. The count of 3 below shows that no fourth is made after the success.
    EXPECT_EQ(block_on(CrossedAsyncSleep::future_retry_with_time_limited(
                  succeeds_third, RetryMaxCount{}, RetryTimeLimitSec{})),
              CrateResult<int>(2));
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(third, 3);
}

// Callers name the maximum and the time limit by type, so one order serves every caller and a
// swapped or bare pair of numbers does not compile.
using AttemptMaker = decltype([] { return value_now(1); });
// Turns "this call compiles" into a value: an argument type that does not fit makes the concept
// false instead of stopping the build.
template <class Max, class Limit>
concept RetryTakes = requires(AttemptMaker maker, Max max, Limit limit) {
    CrossedAsyncSleep::future_retry_with_time_limited(maker, max, limit);
};
// The accepted order is asserted too; without it the two negatives would also hold if the call
// failed to compile for an unrelated reason.
static_assert(RetryTakes<RetryMaxCount, RetryTimeLimitSec>);
static_assert(!RetryTakes<RetryTimeLimitSec, RetryMaxCount>);
static_assert(!RetryTakes<std::uint64_t, std::uint64_t>);

TEST(CrossedAsyncSleep, EachAttemptRunsUnderTheTimeLimit) {
    auto endless = [] { return PendingJob<int>{}; };
    testing::internal::CaptureStdout();
    // A limit of zero seconds ends each endless attempt by time-out, so the loop reaches its
    // maximum of 2. Without a limit per attempt the first one would block the test forever.
    auto result = block_on(CrossedAsyncSleep::future_retry_with_time_limited(
        endless, RetryMaxCount{2}, RetryTimeLimitSec{0}));
    const std::string records = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(entry(result.error(), 0).ends_with(", reach max count: 2"));
    EXPECT_NE(records.find("CrossedAsyncSleep time out for 0"), std::string::npos) << records;
}

TEST(CrossedAsyncTick, TicksAtOnceThenEveryPeriodAndCatchesUpAfterAStall) {
    auto run = []() -> Task<CrateResult<std::vector<Clock::time_point>>> {
        auto ticker = CrossedAsyncTick::from_duration(CrossedDuration::from_millis(100));
        std::vector<Clock::time_point> seen;
        for (int i = 0; i < 2; ++i) {
            // tick yields the instant at which the tick was due, not the moment it returned. The
            // later loop therefore records the clock beside it.
            auto due = co_await ticker.tick();
            if (!due) co_return std::unexpected(due.error());
            seen.push_back(*due);
        }
        // The owner is late by 350 ms: the three ticks missed meanwhile come back to back.
        auto stalled = co_await CrossedAsyncSleep::from_duration(CrossedDuration::from_millis(350));
        if (!stalled) co_return std::unexpected(stalled.error());
        seen.push_back(Clock::now());
        for (int i = 0; i < 4; ++i) {
            auto due = co_await ticker.tick();
            if (!due) co_return std::unexpected(due.error());
            seen.push_back(*due);
            seen.push_back(Clock::now());
        }
        co_return seen;
    };
    const auto made = Clock::now();
    auto seen = block_on(run());
    ASSERT_TRUE(seen.has_value()) << seen.error().compact();
    // Two due instants, the clock after the stall, then four pairs of due and returned: 2 + 1 + 8
    // = 11. The indexes below rely on this layout.
    ASSERT_EQ(seen->size(), 11u);
    const auto& s = *seen;
    const Clock::time_point first = s[0];
    EXPECT_GE(first, made);
    EXPECT_EQ(s[1], first + 100ms);
    const Clock::time_point after_stall = s[2];
    for (int k = 0; k < 4; ++k) {
        const Clock::time_point due = s[3 + 2 * k];
        const Clock::time_point returned = s[4 + 2 * k];
        // Exact equality is possible because due instants are computed from the first one: k = 0
        // gives 200 ms and k = 3 gives 500 ms after it, however late the calls return.
        EXPECT_EQ(due, first + (200 + 100 * k) * 1ms) << k;
        EXPECT_GE(returned, due) << k;
    }
    // Three ticks fell due during the stall (a late first tick only adds to it): they keep their
    // instants on the period's grid instead of starting a new one from the end of the stall.
    EXPECT_LT(s[7], after_stall);
}

}  // namespace
