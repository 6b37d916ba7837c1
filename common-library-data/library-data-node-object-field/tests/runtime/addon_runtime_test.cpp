// The add-on runtime on its own: work runs on its named threads, blocking work on a pool that
// grows while every thread is busy, timers on the workers' context, and work that throws ends
// alone.
#include "node_object_field/addon_runtime.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using node_object_field::AddonRuntime;
using namespace std::chrono_literals;

constexpr auto kDeadline = 20s;

std::string thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Counts arrivals and waits, with the deadline, for a number of them.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::set<std::string> names;
    std::set<std::thread::id> threads;

    void arrive() {
        const std::lock_guard lock(mutex);
        ++count;
        names.insert(thread_name());
        threads.insert(std::this_thread::get_id());
        changed.notify_all();
    }
    bool wait_for(int expected) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kDeadline, [&] { return count >= expected; });
    }
};

TEST(AddonRuntime, OneRuntimeWhoseWorkersRunSpawnedWork) {
    AddonRuntime& runtime = AddonRuntime::of_addon();
    EXPECT_EQ(&runtime, &AddonRuntime::of_addon());
    Arrivals arrivals;
    for (int index = 0; index < 100; ++index)
        ASSERT_TRUE(runtime.spawn([&arrivals] { arrivals.arrive(); }));
    ASSERT_TRUE(arrivals.wait_for(100));
    const std::lock_guard lock(arrivals.mutex);
    EXPECT_EQ(arrivals.names, std::set<std::string>{"addon-worker"});
    EXPECT_LE(arrivals.threads.size(), AddonRuntime::kWorkerCount);
    EXPECT_FALSE(arrivals.threads.contains(std::this_thread::get_id()));
}

TEST(AddonRuntime, BlockingWorkGetsAThreadWhileEveryOtherIsBusy) {
    // Each work waits until all have started: only a pool that starts a thread for each one
    // while the others block lets them all arrive.
    constexpr int kBusy = 24;
    Arrivals arrivals;
    std::mutex release_mutex;
    std::condition_variable released_changed;
    bool released = false;
    for (int index = 0; index < kBusy; ++index) {
        ASSERT_TRUE(AddonRuntime::of_addon().spawn_blocking([&] {
            arrivals.arrive();
            std::unique_lock lock(release_mutex);
            released_changed.wait(lock, [&] { return released; });
        }));
    }
    ASSERT_TRUE(arrivals.wait_for(kBusy));
    {
        const std::lock_guard lock(arrivals.mutex);
        EXPECT_EQ(arrivals.names, std::set<std::string>{"addon-blocking"});
        EXPECT_EQ(arrivals.threads.size(), static_cast<std::size_t>(kBusy));
    }
    {
        const std::lock_guard lock(release_mutex);
        released = true;
    }
    released_changed.notify_all();
    // The threads stay for later work.
    Arrivals later;
    for (int index = 0; index < kBusy; ++index)
        ASSERT_TRUE(AddonRuntime::of_addon().spawn_blocking([&later] { later.arrive(); }));
    ASSERT_TRUE(later.wait_for(kBusy));
}

TEST(AddonRuntime, TimersOfItsContextFireOnAWorker) {
    Arrivals arrivals;
    boost::asio::steady_timer timer(AddonRuntime::of_addon().context(), 20ms);
    timer.async_wait([&arrivals](const boost::system::error_code&) { arrivals.arrive(); });
    ASSERT_TRUE(arrivals.wait_for(1));
    const std::lock_guard lock(arrivals.mutex);
    EXPECT_EQ(arrivals.names, std::set<std::string>{"addon-worker"});
}

TEST(AddonRuntime, WorkThatThrowsEndsAloneAndItsThreadGoesOn) {
    Arrivals arrivals;
    AddonRuntime& runtime = AddonRuntime::of_addon();
    for (std::size_t index = 0; index < 2 * AddonRuntime::kWorkerCount; ++index) {
        ASSERT_TRUE(runtime.spawn([] { throw std::runtime_error("worker work failed"); }));
        ASSERT_TRUE(runtime.spawn_blocking([] { throw 7; }));
    }
    for (int index = 0; index < 50; ++index) {
        ASSERT_TRUE(runtime.spawn([&arrivals] { arrivals.arrive(); }));
        ASSERT_TRUE(runtime.spawn_blocking([&arrivals] { arrivals.arrive(); }));
    }
    EXPECT_TRUE(arrivals.wait_for(100));
}

}  // namespace
