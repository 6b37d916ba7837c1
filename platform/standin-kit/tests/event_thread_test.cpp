// The event thread runs posted events in order on its own named thread, survives an event's
// exception, drops what has not started when stopped, and in synchronous mode runs each event on
// the caller's thread.

#include "standin_kit/event_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace standin_kit {
namespace {

using namespace std::chrono_literals;

TEST(StandinEventThread, RunsEventsInOrderOnItsNamedThread) {
    EventThread events(EventMode::threaded, "standin-events");
    std::vector<int> seen;
    std::promise<std::string> name;
    for (int i = 0; i < 100; ++i) events.post([&seen, i] { seen.push_back(i); });
    events.post([&] {
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name.set_value(events.on_thread() ? buffer : "not on the thread");
    });
    auto named = name.get_future();
    ASSERT_EQ(named.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(named.get(), "standin-events");
    events.stop();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(events.on_thread());
}

TEST(StandinEventThread, AnEventsExceptionEndsWithThatEvent) {
    for (const EventMode mode : {EventMode::threaded, EventMode::synchronous}) {
        EventThread events(mode);
        std::promise<void> after;
        events.post([] { throw std::runtime_error("listener failed"); });
        events.post([&] { after.set_value(); });
        EXPECT_EQ(after.get_future().wait_for(5s), std::future_status::ready)
            << (mode == EventMode::synchronous);
    }
}

TEST(StandinEventThread, StopDropsWhatHasNotStartedAndWaitsForTheRunningEvent) {
    EventThread events;
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> first_done = false;
    std::atomic<bool> second_ran = false;
    events.post([&] {
        started.set_value();
        release.get_future().wait_for(5s);
        first_done = true;
    });
    events.post([&] { second_ran = true; });
    ASSERT_EQ(started.get_future().wait_for(5s), std::future_status::ready);
    auto stopped = std::async(std::launch::async, [&] { events.stop(); });
    EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout);  // the first event runs on
    release.set_value();
    ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(first_done);
    EXPECT_FALSE(second_ran);
    EXPECT_FALSE(events.running());
    events.post([&] { second_ran = true; });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(second_ran);
}

TEST(StandinEventThread, AnEventMayStopItsOwnThread) {
    EventThread events;
    std::promise<void> stopped;
    std::atomic<bool> later_ran = false;
    events.post([&] {
        events.stop();  // does not wait for itself
        stopped.set_value();
    });
    events.post([&] { later_ran = true; });
    ASSERT_EQ(stopped.get_future().wait_for(5s), std::future_status::ready);
    std::this_thread::sleep_for(20ms);  // the detached thread leaves its loop
    EXPECT_FALSE(later_ran);
    EXPECT_FALSE(events.running());
}

TEST(StandinEventThread, SynchronousModeRunsEachEventOnTheCaller) {
    EventThread events(EventMode::synchronous);
    std::thread::id ran_on;
    events.post([&] { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    events.stop();
    bool after_stop = false;
    events.post([&] { after_stop = true; });
    EXPECT_FALSE(after_stop);
}

}  // namespace
}  // namespace standin_kit
