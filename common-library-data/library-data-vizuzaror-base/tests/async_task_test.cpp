/*
 * Drives coroutine tasks by hand through a Poller, so each test decides when a task runs and can
 * look at it between polls. The small coroutines await a oneshot receiver, a future that throws or
 * one that is ready at once, and the tests check the start, nesting, destruction, failure and
 * completion of the tasks around them. Coroutines that take a receiver by reference or a pointer
 * to a flag need these to outlive the task.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace {

using namespace async_test;

// Lives as a local inside a coroutine, so its destructor shows when the coroutine's frame is
// unwound. The bool must outlive that frame.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

Task<int> note_and_give(bool* started, int value) {
    *started = true;
    co_return value;
}

Task<int> wait_for(OneshotReceiver<int>& receiver) {
    // An empty result, which carries no number, is turned into -1, so the caller always gets an
    // int.
    auto got = co_await receiver;
    co_return got ? *got : -1;
}

Task<int> add_child(OneshotReceiver<int>& receiver, int add) {
    const int child = co_await wait_for(receiver);
    co_return child + add;
}

TEST(AsyncTask, NothingRunsBeforeTheFirstPoll) {
    bool started = false;
    Task<int> task = note_and_give(&started, 5);
    EXPECT_FALSE(started);
    Poller poller;
    auto poll = poller.poll(task);
    EXPECT_TRUE(started);
    ASSERT_TRUE(poll.is_ready());
    EXPECT_EQ(poll.take(), 5);
    EXPECT_TRUE(task.finished());
}

TEST(AsyncTask, NestedTasksResumeWhenTheInnerFutureIsReady) {
    auto [sender, receiver] = oneshot_channel<int>();
    Task<int> task = add_child(receiver, 10);
    Poller poller;
    EXPECT_TRUE(poller.poll(task).is_pending());
    // A second poll while still waiting must not add a second wake: the one send below has to
    // raise the count from 0 to exactly 1.
    EXPECT_TRUE(poller.poll(task).is_pending());
    EXPECT_EQ(poller.wakes(), 0);
    ASSERT_TRUE(sender.send(32).has_value());
    EXPECT_EQ(poller.wakes(), 1);
    auto poll = poller.poll(task);
    ASSERT_TRUE(poll.is_ready());
    // The sent 32 passes through wait_for into add_child, which adds 10.
    EXPECT_EQ(poll.take(), 42);
}

Task<void> hold_then_wait(bool* released, OneshotReceiver<int>& receiver) {
    Flag flag{released};
    (void)co_await receiver;
}

TEST(AsyncTask, DestroyingAWaitingTaskUnwindsItAtItsSuspensionPoint) {
    bool released = false;
    auto [sender, receiver] = oneshot_channel<int>();
    {
        Task<void> task = hold_then_wait(&released, receiver);
        Poller poller;
        EXPECT_TRUE(poller.poll(task).is_pending());
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released);
}

Task<void> wait_owned(OneshotReceiver<int> receiver) { (void)co_await receiver; }

TEST(AsyncTask, DestroyingAWaitingTaskDestroysTheAwaitedFuture) {
    auto [sender, receiver] = oneshot_channel<int>();
    Task<void> task = wait_owned(std::move(receiver));
    Poller poller;
    EXPECT_TRUE(poller.poll(task).is_pending());
    EXPECT_FALSE(sender.is_closed());
    // Assigning over the waiting task destroys its frame, and with it the receiver held as a
    // parameter, which the sender then sees as closed.
    task = Task<void>(wait_owned(oneshot_channel<int>().second));
    EXPECT_TRUE(sender.is_closed());
}

class Throwing {
  public:
    Poll<int> poll(Context&) { throw std::runtime_error("inner failure"); }
};

Task<std::string> catch_inner() {
    try {
        co_await Throwing{};
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return std::string("not thrown");
}

Task<int> let_it_escape() { co_return co_await Throwing{}; }

TEST(AsyncTask, FailuresOfAwaitedFuturesReachTheBodyOrThePoll) {
    Poller poller;
    Task<std::string> caught = catch_inner();
    auto poll = poller.poll(caught);
    ASSERT_TRUE(poll.is_ready());
    EXPECT_EQ(poll.take(), "caught inner failure");

    Task<int> escaping = let_it_escape();
    EXPECT_THROW((void)poller.poll(escaping), std::runtime_error);
    // A task that ends by an exception counts as finished, just like one that returned.
    EXPECT_TRUE(escaping.finished());
}

class ReadyOne {
  public:
    Poll<int> poll(Context&) { return 1; }
};

Task<int> many_ready_awaits(int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += co_await ReadyOne{};
    co_return sum;
}

TEST(AsyncTask, ReadyAwaitsContinueWithoutSuspending) {
    // One poll must get through all million awaits, so a ready await may neither return to the
    // poller nor use up stack with each round.
    Task<int> task = many_ready_awaits(1000000);
    Poller poller;
    auto poll = poller.poll(task);
    ASSERT_TRUE(poll.is_ready());
    EXPECT_EQ(poll.take(), 1000000);
}

}  // namespace
