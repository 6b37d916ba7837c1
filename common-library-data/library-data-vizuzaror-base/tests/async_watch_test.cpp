/*
 * Polls the change futures of a watch channel by hand to check who is woken, which values count as
 * seen, and how a wait ends once the sender is gone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/watch.hpp"

namespace {

using namespace async_test;

TEST(AsyncWatch, EveryWaitingReceiverSeesTheNewValueOnce) {
    auto [sender, first] = watch_channel<std::string>("a");
    WatchReceiver<std::string> second = sender.subscribe();
    auto c1 = first.changed();
    auto c2 = second.changed();
    Poller p1, p2;
    EXPECT_TRUE(p1.poll(c1).is_pending());
    EXPECT_TRUE(p1.poll(c1).is_pending());
    EXPECT_TRUE(p2.poll(c2).is_pending());
    EXPECT_TRUE(sender.send("b"));
    // Two polls of c1 still give a single wake.
    EXPECT_EQ(p1.wakes(), 1);
    EXPECT_EQ(p2.wakes(), 1);
    EXPECT_TRUE(p1.poll(c1).value());
    EXPECT_EQ(first.borrow(), "b");
    // Completing the wait marked the value as seen for this receiver only.
    EXPECT_FALSE(first.has_changed());
    EXPECT_TRUE(second.has_changed());
    EXPECT_EQ(second.borrow_and_update(), "b");
    // c2 was woken, but borrow_and_update has already marked the value as seen, so the future goes
    // back to waiting.
    EXPECT_TRUE(p2.poll(c2).is_pending());
    EXPECT_EQ(sender.receiver_count(), 2u);
}

TEST(AsyncWatch, TheSenderGoingEndsTheWait) {
    auto [s, receiver] = watch_channel<int>(1);
    std::optional<WatchSender<int>> sender(std::move(s));
    auto changed = receiver.changed();
    Poller poller;
    EXPECT_TRUE(poller.poll(changed).is_pending());
    sender->send(2);
    sender.reset();
    // The value sent before the sender went is still reported as a change; only the next poll
    // gives false.
    EXPECT_TRUE(poller.poll(changed).value());
    EXPECT_FALSE(poller.poll(changed).value());
    EXPECT_EQ(receiver.borrow(), 2);
}

}  // namespace
