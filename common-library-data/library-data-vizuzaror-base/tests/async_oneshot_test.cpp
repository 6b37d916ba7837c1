/*
 * Checks the single-value channel from both ends: a value reaching a waiting receiver, and each
 * end noticing that the other has gone. The receiver is itself a future that Poller drives by
 * hand, and the wake counts show who was told.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/oneshot.hpp"

namespace {

using namespace async_test;

TEST(AsyncOneshot, TheValueReachesTheWaitingReceiverAndWakesItOnce) {
    auto [sender, receiver] = oneshot_channel<std::string>();
    Poller poller;
    EXPECT_TRUE(poller.poll(receiver).is_pending());
    // A second poll by the same task must not lead to a second wake-up.
    EXPECT_TRUE(poller.poll(receiver).is_pending());
    ASSERT_TRUE(sender.send("value").has_value());
    EXPECT_EQ(poller.wakes(), 1);
    auto got = poller.poll(receiver);
    ASSERT_TRUE(got.is_ready());
    EXPECT_EQ(got.value().value(), "value");
}

// How the sender learns that the receiver has gone or closed.
TEST(AsyncOneshot, TheSenderSeesTheReceiverGo) {
    struct Case {
        const char* name;
        std::function<void(std::optional<OneshotReceiver<int>>&)> act;
        // What the sender should see after `act`; the wake count and the result of send follow
        // from it.
        bool closed;
    };
    const std::vector<Case> cases = {
        {"receiver waiting", [](auto&) {}, false},
        {"receiver dropped", [](auto& r) { r.reset(); }, true},
        {"receiver closed", [](auto& r) { r->close(); }, true},
    };
    for (const Case& c : cases) {
        auto [sender, r] = oneshot_channel<int>();
        std::optional<OneshotReceiver<int>> receiver(std::move(r));
        Poller watcher;
        auto closed = sender.closed();
        // Polled before `act`, so that a task is waiting for the change.
        EXPECT_TRUE(watcher.poll(closed).is_pending()) << c.name;
        c.act(receiver);
        EXPECT_EQ(sender.is_closed(), c.closed) << c.name;
        EXPECT_EQ(watcher.wakes(), c.closed ? 1 : 0) << c.name;
        EXPECT_EQ(watcher.poll(closed).is_ready(), c.closed) << c.name;
        if (receiver) {
            // Nothing was sent yet, and a receiver that closed its own end still reports empty,
            // not closed.
            EXPECT_EQ(receiver->try_recv().error(), TryRecvError::empty) << c.name;
        }
        auto sent = sender.send(5);
        EXPECT_EQ(sent.has_value(), !c.closed) << c.name;
        if (!sent) {
            // A failed send gives the value back.
            EXPECT_EQ(sent.error(), 5) << c.name;
        }
        if (receiver && !c.closed) {
            EXPECT_EQ(receiver->try_recv().value(), 5) << c.name;
        }
    }
}

TEST(AsyncOneshot, ADroppedSenderGivesRecvErrorToTheWaiter) {
    auto [sender, receiver] = oneshot_channel<int>();
    Poller poller;
    EXPECT_TRUE(poller.poll(receiver).is_pending());
    { auto gone = std::move(sender); }
    // The sender was destroyed at the end of the block without sending, and this alone must wake
    // the waiter.
    EXPECT_EQ(poller.wakes(), 1);
    auto got = poller.poll(receiver);
    ASSERT_TRUE(got.is_ready());
    ASSERT_FALSE(got.value().has_value());
    EXPECT_EQ(got.value().error().debug_text(), "RecvError");
}

}  // namespace
