/*
 * Checks how an asynchronous timer operation behaves when it completes, when it is dropped while
 * pending and when it is dropped before its first poll. The hour timer fulfils a promise in its
 * destructor, so the tests see through the matching future when the last owner has let go. Since
 * an hour never passes in a test, a release can come only from dropping the operation.
 */
#include "vizuzaror_future_running/asio_operation.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <variant>

#include "runtime_test_support.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace runtime_test;
using namespace std::chrono_literals;

Task<CrateResult<std::chrono::steady_clock::duration>> timed_wait(
    std::chrono::milliseconds duration) {
    // A task body starts at its first poll, so the measured time excludes the time before the task
    // began to run.
    const auto start = std::chrono::steady_clock::now();
    const auto error = co_await wait_timer(base_runtime(), duration);
    if (error) co_return std::unexpected(CrateError(error.message()));
    co_return std::chrono::steady_clock::now() - start;
}

TEST(AsioOperation, ATimerWakesTheTaskOnceItsTimeHasPassed) {
    const auto waited =
        ConstRunTimeNative::block_on_future(box_future(base_runtime().spawn(timed_wait(20ms))));
    ASSERT_TRUE(waited.has_value());
    EXPECT_GE(*waited, 20ms);
}

// A timer of an hour; `gone` is fulfilled once the operation has let go of it.
struct HourTimer {
    explicit HourTimer(Runtime& rt) : timer(rt.io_context()) {}
    ~HourTimer() { gone.set_value(); }
    boost::asio::steady_timer timer;
    std::promise<void> gone;
};

auto wait_hour(Runtime& rt, const std::shared_ptr<HourTimer>& resource) {
    // The operation gets the shared pointer and the starter only a raw one, so the timer's
    // lifetime hangs on the operation's reference and the caller's.
    return asio_operation<boost::system::error_code>(
        rt, resource, [raw = resource.get()](auto handler) {
            raw->timer.expires_after(std::chrono::hours(1));
            raw->timer.async_wait(std::move(handler));
        });
}

// Holds the write side of the lock while it waits an hour.
Task<CrateResult<int>> hold_for_an_hour(AsyncRwLock<int>& lock, std::shared_ptr<HourTimer> resource,
                                        OneshotSender<int> holding) {
    // The guard lives in the coroutine's frame, so destroying the suspended task also unlocks the
    // lock.
    auto guard = co_await lock.write();
    (void)holding.send(1);
    (void)co_await wait_hour(base_runtime(), resource);
    co_return 0;
}

Task<CrateResult<int>> race_against(Task<CrateResult<int>> holder, OneshotReceiver<int> stop) {
    // The index tells who won: 0 for the holder, 1 for the stop message.
    auto winner = co_await race(std::move(holder), std::move(stop));
    co_return static_cast<int>(winner.index());
}

Task<CrateResult<int>> receive(OneshotReceiver<int>& receiver) {
    auto got = co_await receiver;
    co_return got ? *got : -1;
}

bool released_soon(std::future<void>& gone) {
    // The limit keeps a timer that is not released from hanging the test; a normal release returns
    // at once.
    return gone.wait_for(30s) == std::future_status::ready;
}

TEST(AsioOperation, DroppingATaskMidWaitReleasesItsLockAndCancelsItsTimer) {
    AsyncRwLock<int> lock(0);
    auto resource = std::make_shared<HourTimer>(base_runtime());
    // The future is taken now because the resource is moved into the task below.
    std::future<void> gone = resource->gone.get_future();
    auto [holding_tx, holding_rx] = oneshot_channel<int>();
    auto [stop_tx, stop_rx] = oneshot_channel<int>();
    auto racing = base_runtime().spawn(race_against(
        hold_for_an_hour(lock, std::move(resource), std::move(holding_tx)), std::move(stop_rx)));
    // Waiting for this message ensures that the write side is held before the lock is probed.
    ASSERT_EQ(ConstRunTimeNative::block_on_future(box_future(receive(holding_rx))), 1);
    EXPECT_FALSE(lock.try_read().has_value());

    ASSERT_TRUE(stop_tx.send(1).has_value());
    // A result of 1 shows that the stop message won and the holder was dropped mid-wait.
    EXPECT_EQ(ConstRunTimeNative::block_on_future(box_future(std::move(racing))), 1);
    // The lock must be free as soon as the racing task is done, whereas the timer gets some time
    // to go.
    EXPECT_TRUE(lock.try_write().has_value());
    EXPECT_TRUE(released_soon(gone));
}

TEST(AsioOperation, DroppingAnOperationPolledOnceCancelsIt) {
    auto resource = std::make_shared<HourTimer>(base_runtime());
    std::future<void> gone = resource->gone.get_future();
    {
        auto operation = wait_hour(base_runtime(), resource);
        // Without this the test's own reference would keep the timer alive and the promise
        // unfulfilled.
        resource.reset();
        auto parker = std::make_shared<ThreadParker>();
        const Waker waker(parker);
        Context cx(waker);
        // This one poll starts the timer; the operation is then destroyed at the end of the block
        // while still pending.
        EXPECT_TRUE(operation.poll(cx).is_pending());
    }
    EXPECT_TRUE(released_soon(gone));
}

TEST(AsioOperation, AnOperationNeverPolledStartsNothing) {
    auto resource = std::make_shared<HourTimer>(base_runtime());
    // The exchange leaves the operation with the last reference. As it is not polled, no handler
    // is outstanding, and leaving the block must destroy the timer at once.
    std::future<void> gone = resource->gone.get_future();
    { auto operation = wait_hour(base_runtime(), std::exchange(resource, nullptr)); }
    // A wait of zero only looks at the state, so a release that came later would fail here.
    EXPECT_EQ(gone.wait_for(0s), std::future_status::ready);
}

}  // namespace
