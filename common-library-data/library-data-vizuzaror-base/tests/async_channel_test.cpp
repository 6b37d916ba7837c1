/*
 * Checks the unbounded and bounded channels by polling their futures by hand. Poller counts
 * wake-ups, so waiting, waking and finishing can be followed step by step without threads. The
 * tests cover message order, places in a full channel, and what one end sees after the other
 * closes or goes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/bounded_channel.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"

namespace {

using namespace async_test;

TEST(AsyncUnboundedChannel, MessagesArriveInOrderUntilTheLastSenderGoes) {
    auto [sender, receiver] = unbounded_channel<int>();
    // Held in an optional so that reset() can drop this sender at a chosen point.
    std::optional<UnboundedSender<int>> second(sender);
    auto recv = receiver.recv();
    Poller poller;
    EXPECT_TRUE(poller.poll(recv).is_pending());
    ASSERT_TRUE(sender.send(1).has_value());
    EXPECT_EQ(poller.wakes(), 1);
    ASSERT_TRUE(second->send(2).has_value());
    EXPECT_EQ(poller.poll(recv).value(), 1);
    { auto gone = std::move(sender); }
    second.reset();
    // Both senders are gone, so the channel counts as closed although message 2 is still queued;
    // it must come out before nullopt marks the end.
    EXPECT_TRUE(receiver.is_closed());
    EXPECT_EQ(poller.poll(recv).value(), 2);
    EXPECT_EQ(poller.poll(recv).value(), std::nullopt);
    EXPECT_EQ(receiver.try_recv().error(), TryRecvError::closed);
}

// Messages put back come next, in their order, ahead of those queued meanwhile; a receiver
// waiting for a message is woken by them.
TEST(AsyncUnboundedChannel, MessagesPutBackAreReceivedFirst) {
    auto [sender, receiver] = unbounded_channel<int>();
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(sender.send(i).has_value());
    // Braced initializers run left to right, so `taken` is {1, 2}.
    std::vector<int> taken{receiver.try_recv().value(), receiver.try_recv().value()};
    ASSERT_TRUE(sender.send(5).has_value());
    // 1 and 2 go back ahead of 3 and 4, and of 5, which was sent after they were taken.
    receiver.put_back(std::move(taken));
    std::vector<int> order;
    while (auto value = receiver.try_recv()) order.push_back(*value);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    auto recv = receiver.recv();
    Poller poller;
    EXPECT_TRUE(poller.poll(recv).is_pending());
    // The queue is empty and a receive is waiting, so this must wake it just as a send would.
    receiver.put_back({7});
    EXPECT_EQ(poller.wakes(), 1);
    EXPECT_EQ(poller.poll(recv).value(), 7);
}

// Senders must see the same thing in both cases, but only a closed receiver is still there to
// drain what was queued.
TEST(AsyncUnboundedChannel, SendersSeeAClosedOrDroppedReceiver) {
    for (bool drop : {false, true}) {
        auto [sender, r] = unbounded_channel<std::string>();
        std::optional<UnboundedReceiver<std::string>> receiver(std::move(r));
        ASSERT_TRUE(sender.send("queued").has_value());
        EXPECT_FALSE(sender.is_closed());
        if (drop) {
            receiver.reset();
        } else {
            receiver->close();
        }
        EXPECT_TRUE(sender.is_closed());
        auto refused = sender.send("late");
        ASSERT_FALSE(refused.has_value());
        // The refused message comes back as the error, so the caller does not lose it.
        EXPECT_EQ(refused.error(), "late");
        if (receiver) {
            EXPECT_EQ(receiver->try_recv().value(), "queued");
            EXPECT_EQ(receiver->try_recv().error(), TryRecvError::closed);
        }
    }
}

TEST(AsyncBoundedChannel, SendersWaitForAPlaceInArrivalOrder) {
    auto [sender, receiver] = bounded_channel<int>(2);
    ASSERT_TRUE(sender.try_send(1).has_value());
    ASSERT_TRUE(sender.try_send(2).has_value());
    auto full = sender.try_send(3);
    ASSERT_FALSE(full.has_value());
    EXPECT_EQ(full.error().kind, TrySendError<int>::Kind::full);
    EXPECT_EQ(full.error().value, 3);

    // Both places are taken, so these two sends have to wait.
    auto third = sender.send(3);
    auto fourth = sender.send(4);
    Poller p3, p4;
    EXPECT_TRUE(p3.poll(third).is_pending());
    EXPECT_TRUE(p4.poll(fourth).is_pending());
    EXPECT_EQ(receiver.try_recv().value(), 1);
    // One freed place wakes one waiter. The fourth send stays pending even though it polls before
    // the third, so it cannot take the place out of turn.
    EXPECT_EQ(p3.wakes(), 1);
    EXPECT_EQ(p4.wakes(), 0);
    EXPECT_TRUE(p4.poll(fourth).is_pending());
    EXPECT_TRUE(p3.poll(third).value().has_value());
    // Taking 2 frees the next place, which lets the fourth send in behind 3.
    EXPECT_EQ(receiver.try_recv().value(), 2);
    EXPECT_TRUE(p4.poll(fourth).value().has_value());
    EXPECT_EQ(receiver.try_recv().value(), 3);
    EXPECT_EQ(receiver.try_recv().value(), 4);
    EXPECT_EQ(receiver.try_recv().error(), TryRecvError::empty);
}

// A sender still waiting gets its value back as the error, while the message that already had a
// place can be received after the close.
TEST(AsyncBoundedChannel, ClosingFailsWaitingSendersWithTheirValues) {
    auto [sender, receiver] = bounded_channel<std::string>(1);
    ASSERT_TRUE(sender.try_send("in").has_value());
    auto waiting = sender.send("waiting");
    Poller poller;
    EXPECT_TRUE(poller.poll(waiting).is_pending());
    receiver.close();
    EXPECT_EQ(poller.wakes(), 1);
    EXPECT_TRUE(sender.is_closed());
    auto back = poller.poll(waiting);
    ASSERT_TRUE(back.is_ready());
    EXPECT_EQ(back.value().error(), "waiting");
    EXPECT_EQ(sender.try_send("after").error().kind, TrySendError<std::string>::Kind::closed);
    EXPECT_EQ(receiver.try_recv().value(), "in");
    EXPECT_EQ(receiver.try_recv().error(), TryRecvError::closed);
}

}  // namespace
