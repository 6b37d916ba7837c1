/*
 * Checks that park_on_future blocks a real thread until another one completes its future.
 */
#include <gtest/gtest.h>

#include <thread>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace {

using namespace vizuzaror_base;

// Gives -1 if the sender went without sending, which no round expects.
Task<int> twice(OneshotReceiver<int> receiver) {
    auto got = co_await receiver;
    co_return got ? *got * 2 : -1;
}

TEST(ParkOnFuture, TheThreadSleepsUntilAnotherThreadCompletesTheFuture) {
    // Repeated because the send may land before or after the thread parks.
    for (int round = 0; round < 200; ++round) {
        auto [sender, receiver] = oneshot_channel<int>();
        std::thread other([tx = std::move(sender), round]() mutable { (void)tx.send(round); });
        EXPECT_EQ(park_on_future(twice(std::move(receiver))), round * 2);
        other.join();
    }
}

}  // namespace
