/*
 * Checks that AsyncMutex is handed over in arrival order and that an owned guard keeps it alive,
 * polling the waiters by hand.
 */
#include "vizuzaror_base/async/async_mutex.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "async_test_support.hpp"

namespace {

using namespace async_test;

TEST(AsyncMutex, WaitersGetTheMutexInArrivalOrder) {
    AsyncMutex<std::string> mutex;
    std::optional<AsyncMutexGuard<std::string>> holder(*mutex.try_lock());
    auto first = mutex.lock();
    auto second = mutex.lock();
    Poller p1, p2;
    EXPECT_TRUE(p1.poll(first).is_pending());
    EXPECT_TRUE(p2.poll(second).is_pending());
    EXPECT_FALSE(mutex.try_lock().has_value());
    holder.reset();
    EXPECT_EQ(p1.wakes(), 1);
    EXPECT_EQ(p2.wakes(), 0);
    // The release reserved the mutex for `first`, so `second` cannot take it by polling earlier.
    EXPECT_TRUE(p2.poll(second).is_pending());
    {
        auto guard = p1.poll(first);
        ASSERT_TRUE(guard.is_ready());
        *guard.value() += "first";
    }
    // The end of the block dropped the first guard, which passes the mutex on.
    EXPECT_EQ(p2.wakes(), 1);
    auto guard = p2.poll(second);
    ASSERT_TRUE(guard.is_ready());
    EXPECT_EQ(*guard.value(), "first");
}

TEST(AsyncMutex, AnOwnedGuardKeepsTheMutexAlive) {
    auto mutex = std::make_shared<AsyncMutex<int>>(3);
    std::weak_ptr<AsyncMutex<int>> watch = mutex;
    // The only owner is moved in, so from here the future, and then its guard, must keep the mutex
    // alive.
    auto future = AsyncMutex<int>::lock_owned(std::move(mutex));
    Poller poller;
    auto guard = poller.poll(future);
    ASSERT_TRUE(guard.is_ready());
    EXPECT_EQ(*guard.value(), 3);
    EXPECT_FALSE(watch.expired());
}

}  // namespace
