/*
 * Checks that main queue items run on the main thread, and there only when its loop drains the
 * queue. Loop stands in for an application's main loop: the wake-up hook raises a counter from
 * whichever thread queues an item, and serve_until answers by draining on the calling thread. The
 * tests therefore queue from other threads, then serve on the test's own thread until the expected
 * items have run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_lite/dispatch.hpp"
#include "wait_for.hpp"

using dispatch_test::Count;

namespace {

// A main loop in miniature: it sleeps until woken and then drains the main queue.
class Loop {
  public:
    // The members are constructed before this body runs, so the hook may call wake at once, as it
    // does when items are already waiting.
    Loop() { dispatch_lite_main_queue_set_wakeup(&Loop::wake, this); }
    // Takes the hook away so that later items do not call into a destroyed loop.
    ~Loop() { dispatch_lite_main_queue_set_wakeup(nullptr, nullptr); }

    // Drains after each wake-up until `done` holds or the patience runs out; whether it held.
    template <class Done>
    bool serve_until(Done done, std::chrono::seconds patience = std::chrono::seconds(10)) {
        // One deadline for the whole call, so repeated wake-ups do not extend the patience.
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            std::unique_lock hold(lock_);
            if (!woken_.wait_until(hold, deadline, [this] { return wakes_ > drained_; }))
                return done();
            // Noted before the drain, so a wake-up that arrives during it leaves wakes_ ahead and
            // causes another round. Noted afterwards, that wake-up would be lost.
            drained_ = wakes_;
            // wake takes the same lock, so an item that queues onto the main queue while it runs
            // would deadlock if it were still held.
            hold.unlock();
            dispatch_lite_main_queue_drain();
        }
        return true;
    }
    int wakes() {
        std::lock_guard hold(lock_);
        return wakes_;
    }

  private:
    static void wake(void* context) {
        auto* loop = static_cast<Loop*>(context);
        std::lock_guard hold(loop->lock_);
        ++loop->wakes_;
        loop->woken_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable woken_;
    // A drain is owed while wakes_ is greater than drained_; lock_ guards both.
    int wakes_ = 0;
    int drained_ = 0;
};

}  // namespace

TEST(MainQueue, ItemsRunOnTheMainThreadInOrderWhenTheLoopDrains) {
    Loop loop;
    std::vector<int> seen;
    std::atomic<bool> on_main{true};
    std::string label;
    const auto main_thread = std::this_thread::get_id();
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            dispatch_async(dispatch_get_main_queue(), [&, i] {
                seen.push_back(i);
                if (std::this_thread::get_id() != main_thread) on_main = false;
                label = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL);
            });
    }).join();
    // The posting thread has been joined, so all 100 items are waiting by now. They touch seen on
    // this thread during the drain, which is why it needs no lock.
    EXPECT_TRUE(seen.empty()) << "nothing runs before the loop drains";
    EXPECT_EQ(loop.wakes(), 1) << "one wake-up for the items queued before a drain";
    ASSERT_TRUE(loop.serve_until([&] { return seen.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(on_main);
    EXPECT_EQ(label, "dispatch-lite.main");
    EXPECT_STREQ(dispatch_queue_get_label(dispatch_get_main_queue()), "dispatch-lite.main");
}

TEST(MainQueue, SyncAndTimedItemsFromOtherThreadsRunOnTheLoop) {
    Loop loop;
    std::atomic<bool> synced{false};
    Count timed;
    std::thread worker([&] {
        dispatch_sync(dispatch_get_main_queue(), [&] { synced = true; });
        dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 20 * NSEC_PER_MSEC),
                       dispatch_get_main_queue(), [&] { timed.add(); });
    });
    // The worker queues the timed item only after its synchronous call returned, so a timed count
    // of 1 also means that synced was set.
    EXPECT_TRUE(loop.serve_until([&] { return timed.value() == 1; }));
    EXPECT_TRUE(synced);
    // Joined after serving: before that the worker would be stuck in its synchronous call, with
    // nobody draining.
    worker.join();
}

TEST(MainQueue, ALoopThatComesLaterIsWokenForItemsAlreadyWaiting) {
    Count ran;
    std::thread([&] { dispatch_async(dispatch_get_main_queue(), [&] { ran.add(); }); }).join();
    Loop loop;
    EXPECT_EQ(loop.wakes(), 1);
    EXPECT_TRUE(loop.serve_until([&] { return ran.value() == 1; }));
}

TEST(MainQueue, DrainingFromAnotherThreadRunsNothing) {
    Loop loop;
    Count ran;
    dispatch_async(dispatch_get_main_queue(), [&] { ran.add(); });
    ::testing::internal::CaptureStderr();
    std::thread([] { dispatch_lite_main_queue_drain(); }).join();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "the main queue is drained on the main thread only"),
              std::string::npos);
    EXPECT_EQ(ran.value(), 0);
    // The refused drain left the item queued, so the proper loop still finds it.
    EXPECT_TRUE(loop.serve_until([&] { return ran.value() == 1; }));
}

TEST(MainQueueDeathTest, SyncOntoTheMainQueueFromTheMainThreadIsReported) {
    // This style runs the test program afresh for the death test, which suits a process that
    // already has pool threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(dispatch_sync(dispatch_get_main_queue(), [] {}),
                 "dispatch_sync onto the main queue from the main thread would wait for ever");
}
