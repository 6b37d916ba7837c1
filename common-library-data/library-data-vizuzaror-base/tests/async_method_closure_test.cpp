/*
 * Checks that a method turned into a callback works on a fresh copy of the object for each call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/method_into_std_future_closure.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace {

using namespace async_test;

// Copies get their own `own` but point at the same `shared` int, so the two numbers show what was
// copied.
struct Counter {
    int own = 0;
    std::shared_ptr<int> shared = std::make_shared<int>(0);

    Task<std::string> bump(int by) {
        own += by;
        *shared += by;
        co_return std::to_string(own) + "/" + std::to_string(*shared);
    }
    Task<int> peek(int add) const { co_return own + add; }
};

TEST(MethodIntoStdFutureClosure, EachCallWorksOnItsOwnCopy) {
    Counter counter;
    counter.own = 100;
    auto callback =
        MethodIntoStdFutureClosure::convert_to_std_future_closure(counter, &Counter::bump);
    Poller poller;
    auto first = (*callback)(1);
    auto second = (*callback)(2);
    EXPECT_EQ(*counter.shared, 0);  // nothing runs before a poll
    // Polled first, this adds 2 to both 100 and 0; the other call then gives 100 + 1 and 2 + 1.
    EXPECT_EQ(poller.poll(second).value(), "102/2");
    EXPECT_EQ(poller.poll(first).value(), "101/3");
    EXPECT_EQ(counter.own, 100);

    auto peek = MethodIntoStdFutureClosure::convert_to_std_future_closure(counter, &Counter::peek);
    auto peeked = (*peek)(5);
    EXPECT_EQ(poller.poll(peeked).value(), 105);
}

}  // namespace
