#include "crab_base/closure_wrapper_async.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "async_test_support.hpp"

namespace {

using crab_base::ClosureWrapperAsync;
using crab_base::ClosureWrapperAsyncMethod;
using vizuzaror_base::CrateResult;

// Ready with its text once opened; counts how many of its kind are alive.
struct Answer {
    std::shared_ptr<std::atomic<bool>> open;
    std::string text;
    std::shared_ptr<std::atomic<int>> alive;
    Answer(std::shared_ptr<std::atomic<bool>> o, std::string t, std::shared_ptr<std::atomic<int>> a)
        : open(std::move(o)), text(std::move(t)), alive(std::move(a)) {
        ++*alive;
    }
    Answer(Answer&& other) noexcept
        : open(std::move(other.open)), text(std::move(other.text)), alive(other.alive) {
        ++*alive;
    }
    ~Answer() { --*alive; }
    vizuzaror_base::Poll<CrateResult<std::string>> poll(vizuzaror_base::Context&) {
        if (!open->load()) return vizuzaror_base::kPending;
        return CrateResult<std::string>(text);
    }
};

struct Fixture {
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> alive = std::make_shared<std::atomic<int>>(0);
    auto callable(std::string prefix) {
        return [this, prefix](int input) {
            return Answer(open, prefix + std::to_string(input), alive);
        };
    }
};

TEST(ClosureWrapperAsync, EmptySlotFailsAtTheFirstPoll) {
    const ClosureWrapperAsync<int, std::string> empty;
    auto call = ClosureWrapperAsyncMethod::closure_call_async(empty, 1);
    async_test::Poller poller;
    auto poll = poller.poll(call);
    ASSERT_TRUE(poll.is_ready());
    const auto result = poll.take();
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().compact().find(", pointer is null: ObjectPointerWrapper<"),
              std::string::npos)
        << result.error().compact();
    EXPECT_FALSE(empty.closure());
}

TEST(ClosureWrapperAsync, CallKeepsTheCallableItStartedWith) {
    Fixture fixture;
    auto wrapper = ClosureWrapperAsyncMethod::closure_register_async<int, std::string>(
        fixture.callable("first-"));
    auto earlier = ClosureWrapperAsyncMethod::closure_call_async(wrapper, 1);
    async_test::Poller poller;
    EXPECT_TRUE(poller.poll(earlier).is_pending());
    wrapper.closure_register(
        ClosureWrapperAsyncMethod::async_adapter<int, std::string>(fixture.callable("second-")));
    auto later = ClosureWrapperAsyncMethod::closure_call_async(wrapper, 2);
    fixture.open->store(true);
    auto a = poller.poll(earlier);
    auto b = poller.poll(later);
    ASSERT_TRUE(a.is_ready() && b.is_ready());
    EXPECT_EQ(a.take(), CrateResult<std::string>("first-1"));
    EXPECT_EQ(b.take(), CrateResult<std::string>("second-2"));
    EXPECT_EQ(fixture.alive->load(), 0);
}

TEST(ClosureWrapperAsync, DroppingAWaitingCallReleasesItsFuture) {
    Fixture fixture;
    auto wrapper =
        ClosureWrapperAsyncMethod::closure_register_async<int, std::string>(fixture.callable("x"));
    {
        auto call = ClosureWrapperAsyncMethod::closure_call_async(wrapper, 1);
        async_test::Poller poller;
        EXPECT_TRUE(poller.poll(call).is_pending());
        EXPECT_EQ(fixture.alive->load(), 1);
    }
    EXPECT_EQ(fixture.alive->load(), 0);
    const auto first = wrapper.closure();
    const auto second = wrapper.closure();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get(), second->get());
}

}  // namespace
