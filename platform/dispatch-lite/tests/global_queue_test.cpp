/*
 * Checks the global queues through the public calls: lookup by priority, items running side by
 * side, synchronous calls, escaping exceptions and plain C work functions. Items report back
 * through locals captured by reference, so each test waits for its items before it reads the
 * results. The exception test uses a serial queue instead, because its fixed order shows that the
 * item after the throwing one still runs.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "dispatch_lite/dispatch.hpp"
#include "wait_for.hpp"

using dispatch_test::Count;

TEST(GlobalQueue, OnePerPriorityAndNoneForOtherIdentifiersOrFlags) {
    dispatch_queue_t main_priority = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
    ASSERT_NE(main_priority, nullptr);
    EXPECT_EQ(main_priority, dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0));
    EXPECT_STREQ(dispatch_queue_get_label(main_priority), "dispatch-lite.root.default");
    EXPECT_STREQ(
        dispatch_queue_get_label(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH, 0)),
        "dispatch-lite.root.high");
    EXPECT_STREQ(
        dispatch_queue_get_label(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_LOW, 0)),
        "dispatch-lite.root.low");
    EXPECT_STREQ(
        dispatch_queue_get_label(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0)),
        "dispatch-lite.root.background");
    // The priority 1 names no queue, and neither does a valid priority with a nonzero flag.
    EXPECT_EQ(dispatch_get_global_queue(1, 0), nullptr);
    EXPECT_EQ(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 1), nullptr);
    // Global queues are not counted: releasing one changes nothing.
    dispatch_release(main_priority);
    dispatch_release(main_priority);
    EXPECT_STREQ(dispatch_queue_get_label(main_priority), "dispatch-lite.root.default");
}

TEST(GlobalQueue, RunsItemsConcurrently) {
    // Each item waits for the other: both end only if they run at the same time.
    std::mutex lock;
    std::condition_variable arrived;
    int present = 0;
    Count done;
    for (int i = 0; i < 2; ++i)
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
            std::unique_lock hold(lock);
            ++present;
            arrived.notify_all();
            // Waiting gives up the lock, which lets the second item in to raise present to 2. With
            // a single worker the first item would time out at 1 without counting, and done would
            // end at 1 instead of 2.
            if (arrived.wait_for(hold, std::chrono::seconds(10), [&] { return present == 2; }))
                done.add();
        });
    EXPECT_TRUE(done.wait_for(2));
}

TEST(GlobalQueue, SyncRunsOnTheCallingThreadUnderTheQueuesLabel) {
    std::thread::id ran_on;
    std::string label;
    dispatch_sync(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH, 0), [&] {
        ran_on = std::this_thread::get_id();
        label = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL);
    });
    // The work ran on this very thread, so the label must be gone again afterwards: the thread is
    // back to having no current queue.
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_EQ(label, "dispatch-lite.root.high");
    EXPECT_STREQ(dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL), "");
}

TEST(GlobalQueue, AnExceptionLeavingAnItemIsReportedAndTheQueueGoesOn) {
    dispatch_queue_t queue = dispatch_queue_create("throws", DISPATCH_QUEUE_SERIAL);
    Count after;
    ::testing::internal::CaptureStderr();
    dispatch_async(queue, [] { throw std::runtime_error("thrown"); });
    dispatch_async(queue, [&] { after.add(); });
    // The items run in order, so once this one has run the throwing item is over and its report is
    // written.
    EXPECT_TRUE(after.wait_for(1));
    // An empty synchronous item returns after everything queued before it, so the queue is idle
    // when the captured text is read.
    dispatch_sync(queue, [] {});
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "dispatch-lite: a work item ended with an exception"),
              std::string::npos);
    dispatch_release(queue);
}

namespace {

void add_one(void* context) { static_cast<Count*>(context)->add(); }

}  // namespace

TEST(GlobalQueue, CWorkFunctionsRunWithTheirContext) {
    Count count;
    for (int i = 0; i < 10; ++i)
        dispatch_async_f(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_LOW, 0), &count,
                         &add_one);
    // The eleventh call: ten asynchronous items and this synchronous one share one context, hence
    // the wait for 11.
    dispatch_sync_f(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), &count,
                    &add_one);
    EXPECT_TRUE(count.wait_for(11));
}
