/*
 * Checks ContextPassedFuture with its waker feature off and on, and how long it holds its private
 * context. The feature is passed as a function, so each test picks its own setting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/context_passed_future.hpp"

namespace {

using namespace async_test;

// Wraps a future that gives 9 once `open` is true.
ContextPassedFuture<int> passed(std::shared_ptr<std::atomic<bool>> open,
                                FutureContextWakerFeature feature,
                                std::shared_ptr<const void> context = nullptr) {
    return ContextPassedFuture<int>::from_future(
        box_future(Manual<CrateResult<int>>(std::move(open), 9)), std::move(context), feature);
}

TEST(ContextPassedFuture, WithTheFeatureOffItIsItsWrappedFuture) {
    auto open = std::make_shared<std::atomic<bool>>(false);
    auto future = passed(open, &disable_future_context_waker);
    Poller a, b;
    EXPECT_TRUE(a.poll(future).is_pending());
    EXPECT_TRUE(b.poll(future).is_pending());
    open->store(true);
    auto out = a.poll(future);
    ASSERT_TRUE(out.is_ready());
    EXPECT_EQ(out.value().value(), 9);
    // Opening the gate is a plain store, and with the feature off the wrapper adds no wake-ups of
    // its own.
    EXPECT_EQ(a.wakes() + b.wakes(), 0);
}

TEST(ContextPassedFuture, WithTheFeatureOnEveryPollingTaskIsWokenOnce) {
    auto open = std::make_shared<std::atomic<bool>>(false);
    auto future = passed(open, &using_future_context_waker);
    Poller a, b;
    // Three polls by one task must still lead to a single wake-up.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.poll(future).is_pending());
    EXPECT_TRUE(b.poll(future).is_pending());
    open->store(true);
    auto out = b.poll(future);
    ASSERT_TRUE(out.is_ready());
    EXPECT_EQ(out.value().value(), 9);
    // Task `a` is woken although `b` made the poll that finished the future.
    EXPECT_EQ(a.wakes(), 1);
    EXPECT_EQ(b.wakes(), 1);
}

TEST(ContextPassedFuture, KeepsThePrivateContextAliveAsLongAsItLives) {
    auto context = std::make_shared<int>(1);
    // Watches the context without owning it; the last owner moves into the future below.
    std::weak_ptr<int> watch = context;
    {
        auto future = passed(std::make_shared<std::atomic<bool>>(true),
                             &disable_future_context_waker, std::move(context));
        Poller poller;
        EXPECT_TRUE(poller.poll(future).is_ready());
        // Finishing does not release the context; destroying the future does.
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

}  // namespace
