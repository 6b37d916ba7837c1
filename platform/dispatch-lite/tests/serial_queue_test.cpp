/*
 * Checks serial queues: order, mutual exclusion, labels, synchronous calls and use from many
 * threads. The items often write to plain shared variables without a lock, because running one at
 * a time is the very property under test. Results are read after a Count has reached its target or
 * a synchronous call has returned, which puts the reads after the writes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_lite/dispatch.hpp"
#include "wait_for.hpp"

using dispatch_test::Count;

TEST(SerialQueue, RunsItsItemsOneAtATimeInTheOrderQueued) {
    dispatch_queue_t queue = dispatch_queue_create("order", DISPATCH_QUEUE_SERIAL);
    ASSERT_NE(queue, nullptr);
    std::vector<int> seen;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    Count done;
    for (int i = 0; i < 2000; ++i)
        dispatch_async(queue, [&, i] {
            // fetch_add answers the value before the addition, so anything but 0 means another
            // item is inside at the same moment.
            if (inside.fetch_add(1) != 0) overlapped = true;
            seen.push_back(i);
            inside.fetch_sub(1);
            done.add();
        });
    ASSERT_TRUE(done.wait_for(2000));
    EXPECT_FALSE(overlapped);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    dispatch_release(queue);
}

TEST(SerialQueue, ItsItemsSeeItsLabelAndOtherThreadsSeeNone) {
    dispatch_queue_t queue = dispatch_queue_create("com.example.labelled", DISPATCH_QUEUE_SERIAL);
    EXPECT_STREQ(dispatch_queue_get_label(queue), "com.example.labelled");
    EXPECT_STREQ(dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL), "");
    std::string inside;
    dispatch_sync(queue, [&] { inside = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL); });
    EXPECT_EQ(inside, "com.example.labelled");
    // A queue created without a label answers an empty string, not a null pointer.
    dispatch_queue_t unnamed = dispatch_queue_create(nullptr, DISPATCH_QUEUE_SERIAL);
    EXPECT_STREQ(dispatch_queue_get_label(unnamed), "");
    dispatch_release(unnamed);
    dispatch_release(queue);
}

TEST(SerialQueue, SyncReturnsAfterTheItemsQueuedBeforeIt) {
    dispatch_queue_t queue = dispatch_queue_create("sync", DISPATCH_QUEUE_SERIAL);
    std::vector<int> seen;
    std::mutex seen_lock;
    for (int i = 0; i < 100; ++i)
        dispatch_async(queue, [&, i] {
            std::lock_guard hold(seen_lock);
            seen.push_back(i);
        });
    std::thread::id ran_on;
    // Queued behind the 100 items, so it adds the 101st entry, and its value 100 must come last.
    dispatch_sync(queue, [&] {
        std::lock_guard hold(seen_lock);
        seen.push_back(100);
        ran_on = std::this_thread::get_id();
    });
    std::lock_guard hold(seen_lock);
    ASSERT_EQ(seen.size(), 101u);
    EXPECT_EQ(seen.back(), 100);
    // Unlike on a global queue, a synchronous item of a serial queue runs on another thread while
    // the caller waits.
    EXPECT_NE(ran_on, std::this_thread::get_id());
    dispatch_release(queue);
}

TEST(SerialQueue, NestedCallsOntoAnotherQueueKeepEachLabel) {
    dispatch_queue_t outer = dispatch_queue_create("outer", DISPATCH_QUEUE_SERIAL);
    dispatch_queue_t inner = dispatch_queue_create("inner", DISPATCH_QUEUE_SERIAL);
    std::string before, during, after;
    dispatch_sync(outer, [&] {
        before = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL);
        // The thread running outer's item blocks here, so inner's item needs a second worker to
        // run on.
        dispatch_sync(inner,
                      [&] { during = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL); });
        // A global queue runs this on the thread that is already running outer's item, so the
        // global label must cover outer's for the duration of the call.
        dispatch_sync(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                      [&] { after = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL); });
    });
    EXPECT_EQ(before, "outer");
    EXPECT_EQ(during, "inner");
    EXPECT_EQ(after, "dispatch-lite.root.default");
    dispatch_release(inner);
    dispatch_release(outer);
}

TEST(SerialQueueDeathTest, SyncOntoItsOwnQueueIsReportedInsteadOfWaitingForEver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The inner call waits for an item that cannot start until the outer one ends, and the outer
    // one is waiting for the inner call. The statement runs in a child process, so its end leaves
    // this one intact.
    EXPECT_DEATH(
        {
            dispatch_queue_t queue = dispatch_queue_create("self", DISPATCH_QUEUE_SERIAL);
            dispatch_sync(queue, [&] { dispatch_sync(queue, [] {}); });
        },
        "dispatch-lite: dispatch_sync onto the serial queue that the calling thread runs would "
        "wait for ever");
}

TEST(SerialQueue, ManyThreadsQueueOntoSharedQueuesWithoutLosingItems) {
    std::vector<dispatch_queue_t> queues;
    for (int q = 0; q < 4; ++q)
        queues.push_back(dispatch_queue_create("shared", DISPATCH_QUEUE_SERIAL));
    std::vector<int> per_queue(4, 0);
    Count done;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i) {
                // Spreads each thread over the four queues, starting at a different one: thread 3
                // goes 3, 0, 1, 2 and round again.
                const auto q = static_cast<std::size_t>((t + i) % 4);
                // True for i = 0, 50, 100, 150 and 200, so each thread makes 5 synchronous calls
                // and 245 asynchronous ones. q is captured by value because an asynchronous item
                // may outlive this pass of the loop.
                if (i % 50 == 0)
                    dispatch_sync(queues[q], [&, q] { ++per_queue[q]; });
                else
                    dispatch_async(queues[q], [&, q] { ++per_queue[q], done.add(); });
            }
        });
    for (auto& thread : threads) thread.join();
    // Synchronous items do not raise done, as they were over before their threads were joined.
    // That leaves 8 * 245 = 1960 to wait for.
    ASSERT_TRUE(done.wait_for(8 * 245));
    int total = 0;
    // Reads each counter on its own queue, after the increments. The calls follow one another, so
    // total needs no lock, and 8 * 250 items make 2000.
    for (std::size_t q = 0; q < 4; ++q) dispatch_sync(queues[q], [&, q] { total += per_queue[q]; });
    EXPECT_EQ(total, 2000);
    for (dispatch_queue_t queue : queues) dispatch_release(queue);
}
