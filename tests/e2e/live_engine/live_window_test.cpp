// The live engine's window through the real engine-host: staged beside the fixture plug-ins with
// the real command hub, Tencent adapter and window plug-in in place of theirs, under an X server
// of the test's own or none. A Node `ws` client asks the engine over its hub for a Tencent engine
// root (command 26, face category 2); the adapter asks the window plug-in for its context, which
// the main thread makes in its command loop. With a display: GLFW's hints of a 3.2 core context
// in the log, one hidden 1x1 "window-pump" window of the host's process that a screenshot does
// not show, and a main thread that goes on waking for its event polls. Without one: the command
// still succeeds and the GLFW error is logged.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "live_engine_run.hpp"
#include "test_display.hpp"

namespace {

using live_engine_e2e::ClientRun;
using test_support::run_command;
using namespace std::chrono_literals;

long voluntary_switches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

// What the X server shows of the host's window while the host still runs.
struct WindowFacts {
    std::string tree;
    std::string info;
    std::string wm_pid;
    std::string screen_colours;
    long switches_before = -1;
    long switches_after = -1;
};

WindowFacts look_at_the_window(pid_t pid, const std::string& scratch) {
    WindowFacts facts;
    facts.tree = run_command("xwininfo -root -tree");
    const std::size_t at = facts.tree.find("\"window-pump\":");
    if (at != std::string::npos) {
        const std::size_t line_start = facts.tree.rfind('\n', at) + 1;
        const std::string line = facts.tree.substr(line_start, at - line_start);
        const std::size_t id_at = line.find("0x");
        const std::string id = line.substr(id_at, line.find(' ', id_at) - id_at);
        facts.info = run_command("xwininfo -id " + id);
        facts.wm_pid = run_command("xprop -id " + id + " _NET_WM_PID");
    }
    const std::string shot = scratch + "/screen.png";
    run_command("xwd -root -silent | convert xwd:- " + shot);
    facts.screen_colours = run_command("convert " + shot + " -format %k info:");
    // The command loop polls GLFW's events once a second on the main thread.
    facts.switches_before = voluntary_switches(pid);
    std::this_thread::sleep_for(2500ms);
    facts.switches_after = voluntary_switches(pid);
    return facts;
}

struct WindowRun {
    ClientRun run;
    std::optional<WindowFacts> window;
};

WindowRun run_live_engine(bool with_display) {
    WindowRun live;
    const auto stage = live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                                    {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN},
                                                    {"plugin-window-pump", WINDOW_PUMP_PLUGIN}});
    test_support::ScratchDirectory scratch;
    live.run = live_engine_e2e::run_with_client(*stage, "live_window_client.js", [&] {
        const auto pid = live_engine_e2e::host_pid(*stage);
        if (with_display && pid) live.window = look_at_the_window(*pid, scratch.path());
    });
    return live;
}

TEST(LiveWindow, CommandTwentySixMakesOneHiddenWindowOfTheHostOnItsMainThread) {
    TestDisplay display;
    ASSERT_TRUE(display.start());
    const WindowRun live = run_live_engine(true);
    display.stop();
    ASSERT_FALSE(live.run.host.timed_out) << live.run.host.out;
    EXPECT_NE(live.run.client.find("success_tencent_live_26_response"), std::string::npos)
        << live.run.client;
    for (const std::string hint :
         {"hint GLFW_CONTEXT_VERSION_MAJOR: 3", "hint GLFW_CONTEXT_VERSION_MINOR: 2",
          "hint GLFW_OPENGL_PROFILE: GLFW_OPENGL_CORE_PROFILE"})
        EXPECT_NE(live.run.host.out.find(hint), std::string::npos) << hint << "\n"
                                                                   << live.run.host.out;
    ASSERT_TRUE(live.window.has_value()) << live.run.host.out;
    const WindowFacts& window = *live.window;
    const std::size_t at = window.tree.find("\"window-pump\":");
    ASSERT_NE(at, std::string::npos) << window.tree;
    EXPECT_EQ(window.tree.find("\"window-pump\":", at + 1), std::string::npos) << window.tree;
    EXPECT_NE(window.tree.find("1x1+", at), std::string::npos) << window.tree;
    EXPECT_NE(window.info.find("Map State: IsUnMapped"), std::string::npos) << window.info;
    EXPECT_NE(window.wm_pid.find("= " + std::to_string(live.run.host.pid)), std::string::npos)
        << window.wm_pid;
    // An unmapped window leaves the screen as the bare root: one colour.
    EXPECT_EQ(window.screen_colours, "1") << window.screen_colours;
    EXPECT_GE(window.switches_after - window.switches_before, 2)
        << window.switches_before << " " << window.switches_after;
}

TEST(LiveWindow, WithoutADisplayTheCommandSucceedsAndTheGlfwErrorIsLogged) {
    // NOLINTBEGIN(concurrency-mt-unsafe): changed only while no thread of the test runs.
    const char* kept = std::getenv("DISPLAY");
    const std::string display = kept ? kept : "";
    unsetenv("DISPLAY");
    const WindowRun live = run_live_engine(false);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    // NOLINTEND(concurrency-mt-unsafe)
    ASSERT_FALSE(live.run.host.timed_out) << live.run.host.out;
    EXPECT_NE(live.run.client.find("success_tencent_live_26_response"), std::string::npos)
        << live.run.client;
    EXPECT_NE(live.run.host.out.find("gl code: "), std::string::npos) << live.run.host.out;
    EXPECT_NE(live.run.host.out.find("glfw window null ptr err, code: "), std::string::npos)
        << live.run.host.out;
}

}  // namespace
