// The main loop in the test's process: signals, timers, posts, the dispatch main queue and the
// notification center's bus, all run on the main thread.

#include "tool_base/main_loop.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "dispatch_lite/dispatch.hpp"
#include "distributed_notifications/notification_center.hpp"
#include "session_bus.hpp"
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

namespace {

// The sockets among the process's descriptors (the bus connections and what refers to them).
std::size_t open_sockets() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        if (std::filesystem::read_symlink(entry.path(), gone).string().starts_with("socket:"))
            ++count;
    }
    return count;
}

// Runs the loop until `done` holds, looked at every few milliseconds, or 20 seconds pass.
bool run_until(const std::function<bool()>& done) {
    auto& loop = MainLoop::shared();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool held = false;
    std::function<void()> look = [&] {
        held = done();
        if (held || std::chrono::steady_clock::now() > deadline)
            loop.stop();
        else
            loop.after(std::chrono::milliseconds(2), look);
    };
    loop.post(look);
    loop.run();
    return held;
}

}  // namespace

// The loop watches the bus connection through a descriptor of its own; once the connection is
// lost that descriptor is closed with the watch, however many connections come and go. The bus
// connections are the only sockets of the test's process.
TEST(ToolMainLoop, ALostBusConnectionLeavesNoDescriptorOfItsWatchBehind) {
    auto& center = distributed_notifications::NotificationCenter::defaultCenter();
    for (int round = 0; round < 3; ++round) {
        auto bus = std::make_unique<bus_test::SessionBus>();
        bool heard = false;
        auto token = center.addObserver(
            "main.loop.descriptors",
            [&](const distributed_notifications::Notification&) { heard = true; });
        ASSERT_TRUE(token) << token.error();
        ASSERT_TRUE(center.postNotification("main.loop.descriptors", {}));
        ASSERT_TRUE(run_until([&] { return heard; })) << round;
        center.removeObserver(*token);
        ::testing::internal::CaptureStderr();  // the center's line on the ended connection
        bus.reset();
        const bool settled =
            run_until([&] { return center.descriptor() == -1 && open_sockets() == 0; });
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(settled) << "round " << round << ": " << open_sockets() << " sockets open";
    }
}
