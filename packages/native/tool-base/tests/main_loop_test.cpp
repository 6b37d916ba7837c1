// The main loop in the test's process: signals, timers, posts and the dispatch main queue, all
// run on the main thread.

#include "tool_base/main_loop.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>
#include <vector>

#include "dispatch_lite/dispatch.hpp"
#include "tool_base/signal_handler.hpp"

using tool_base::MainLoop;
using tool_base::SignalHandler;

TEST(ToolMainLoop, SignalHandlersRunOnTheMainThreadInTheOrderAdded) {
    const auto main_thread = std::this_thread::get_id();
    std::vector<std::string> ran;
    SignalHandler::handle({{SIGUSR1}, {SIGUSR2}}, [&](SignalHandler::Signal signal) {
        ran.push_back("first " + std::to_string(signal.rawValue));
        EXPECT_EQ(std::this_thread::get_id(), main_thread);
    });
    SignalHandler::handle({{SIGUSR1}}, [&](SignalHandler::Signal) {
        ran.push_back("second");
        if (ran.size() == 3) MainLoop::shared().stop();
    });
    // The C handler only records them: the handlers run when the loop runs.
    ::raise(SIGUSR2);
    ::raise(SIGUSR1);
    EXPECT_TRUE(ran.empty());
    MainLoop::shared().after(std::chrono::seconds(20), [] { MainLoop::shared().stop(); });
    MainLoop::shared().run();
    ASSERT_EQ(ran.size(), 3u) << (ran.empty() ? "" : ran[0] + " / " + ran.back());
    EXPECT_EQ(ran[0], "first " + std::to_string(SIGUSR2));
    EXPECT_EQ(ran[1], "first " + std::to_string(SIGUSR1));
    EXPECT_EQ(ran[2], "second");
    EXPECT_EQ(SignalHandler::exitSignals(),
              (std::vector<SignalHandler::Signal>{{1}, {2}, {3}, {6}, {14}, {15}}));
}

TEST(ToolMainLoop, TimersPostsAndTheMainQueueRunOnTheMainThread) {
    const auto main_thread = std::this_thread::get_id();
    std::vector<std::string> ran;
    auto note = [&](const std::string& what) {
        EXPECT_EQ(std::this_thread::get_id(), main_thread) << what;
        ran.push_back(what);
        if (ran.size() == 4) MainLoop::shared().stop();
    };
    std::thread([&] {
        MainLoop::shared().post([&] { note("post"); });
        dispatch_async(dispatch_get_main_queue(), [&] { note("main queue"); });
        dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 30 * NSEC_PER_MSEC),
                       dispatch_get_main_queue(), [&] { note("main queue later"); });
    }).join();
    MainLoop::shared().after(std::chrono::milliseconds(10), [&] { note("timer"); });
    MainLoop::shared().after(std::chrono::seconds(20), [] { MainLoop::shared().stop(); });
    MainLoop::shared().run();
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran.back(), "main queue later");
}

TEST(ToolMainLoop, RunsOnlyOnTheMainThread) {
    ::testing::internal::CaptureStderr();
    std::thread([] { MainLoop::shared().run(); }).join();
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("the main loop runs on the main thread only"),
        std::string::npos);
}
