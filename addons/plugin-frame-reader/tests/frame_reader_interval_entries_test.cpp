// Periodic callbacks of the add-on's runtime through its C entries: calls at once and per
// period, a failing callback kept going, cancellation, and the refusals.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "frame_reader/frame_reader_entries.hpp"

namespace {

// A callback's calls, waited for with a deadline.
struct Calls {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::int32_t answer = 0;

    static std::int32_t call(void* ctx) {
        auto* calls = static_cast<Calls*>(ctx);
        const std::lock_guard lock(calls->mutex);
        ++calls->count;
        calls->changed.notify_all();
        return calls->answer;
    }
    bool reach(int wanted) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= wanted; });
    }
    int now() {
        const std::lock_guard lock(mutex);
        return count;
    }
};

}  // namespace

TEST(FrameReaderIntervalEntries, CallsRunUntilTheTicketIsCancelled) {
    // Both outlive the tasks, to the process's end: a tick that was already due may still
    // arrive after a cancel, even while the process exits.
    static Calls& failing = *new Calls;
    static Calls& witness = *new Calls;
    failing.answer = -7;
    void* ticket = nullptr;
    ASSERT_EQ(plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(&failing, 1000, &ticket,
                                                                     &Calls::call),
              0);
    ASSERT_NE(ticket, nullptr);
    // A callback that fails on every tick keeps being called.
    ASSERT_TRUE(failing.reach(5));
    EXPECT_EQ(plugin_g_frame_reader_51_00_cancel_async_task(ticket), 0);
    const int at_cancel = failing.now();

    void* other = nullptr;
    ASSERT_EQ(plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(&witness, 1000, &other,
                                                                     &Calls::call),
              0);
    ASSERT_TRUE(witness.reach(20));
    EXPECT_LE(failing.now(), at_cancel + 1);
    // A second cancel of the same ticket, and a null one, do nothing.
    EXPECT_EQ(plugin_g_frame_reader_51_00_cancel_async_task(ticket), 0);
    EXPECT_EQ(plugin_g_frame_reader_51_00_cancel_async_task(nullptr), 0);
    EXPECT_EQ(plugin_g_frame_reader_51_00_cancel_async_task(other), 0);
}

TEST(FrameReaderIntervalEntries, RefusalsLeaveTheSlotUntouched) {
    Calls calls;
    void* ticket = &calls;
    EXPECT_EQ(
        plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(&calls, 0, &ticket, &Calls::call),
        -1);
    EXPECT_EQ(
        plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(&calls, 1000, &ticket, nullptr), -1);
    EXPECT_EQ(
        plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(&calls, 1000, nullptr, &Calls::call),
        -1);
    EXPECT_EQ(ticket, &calls);
    EXPECT_EQ(calls.now(), 0);
}
