// The live engine's window through the real engine-host: staged beside the fixture plug-ins with
// the real command hub, Tencent adapter and window plug-in in place of theirs, under an X server
// of the test's own or none. A Node `ws` client asks the engine over its hub for a Tencent engine
// root (command 26, face category 2); the adapter asks the window plug-in for its context, which
// the main thread makes in its command loop. With a display: GLFW's hints of a 3.2 core context
// in the log, one hidden 1x1 "window-pump" window of the host's process that a screenshot does
// not show, and a main thread that goes on waking for its event polls. Without one: the command
// still succeeds and the GLFW error is logged.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host_stage.hpp"
#include "test_display.hpp"
#include "test_support.hpp"

namespace {

using engine_host_e2e::HostRun;
using engine_host_e2e::HostStage;
using test_support::run_command;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> kRealPlugins = {"plugin-command-hub", "plugin-trtc-adapter",
                                               "plugin-window-pump"};

std::unique_ptr<HostStage> live_stage() {
    std::vector<std::string> fixtures;
    for (const auto& name : engine_host_e2e::all_fixtures())
        if (std::find(kRealPlugins.begin(), kRealPlugins.end(), name) == kRealPlugins.end())
            fixtures.push_back(name);
    auto stage = std::make_unique<HostStage>(fixtures);
    const std::vector<std::string> built = {COMMAND_HUB_PLUGIN, TRTC_ADAPTER_PLUGIN,
                                            WINDOW_PUMP_PLUGIN};
    for (std::size_t i = 0; i < kRealPlugins.size(); ++i)
        fs::create_symlink(built[i],
                           stage->dir() / engine_host_e2e::fixture_file_name(kRealPlugins[i]));
    return stage;
}

// The host's process id, from the name of its hub's port file.
std::optional<pid_t> host_pid(const HostStage& stage) {
    const std::regex name("server-port-info-0-([0-9]+)\\.txt");
    std::smatch found;
    for (const auto& entry : fs::recursive_directory_iterator(stage.root())) {
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, found, name)) return std::stoi(found[1]);
    }
    return std::nullopt;
}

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

struct LiveRun {
    HostRun host;
    std::string answer;  // the client's reply, as protoc decodes it
    std::optional<WindowFacts> window;
};

LiveRun run_live_engine(bool with_display) {
    LiveRun live;
    const auto stage = live_stage();
    test_support::ScratchDirectory scratch;
    std::atomic<bool> done{false};
    std::thread client([&] {
        live.answer = run_command(std::string("node ") + LIVE_WINDOW_SCRIPTS +
                                  "/live_window_client.js " + stage->root().string() + " 2>&1");
        const auto pid = host_pid(*stage);
        if (with_display && pid) live.window = look_at_the_window(*pid, scratch.path());
        done = true;
    });
    live.host =
        stage->run_until({"--log-level=info"}, [&](const std::string&) { return done.load(); });
    client.join();
    return live;
}

class LiveWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("HUB_SCRIPTS", HUB_SCRIPTS, 1);
        setenv("PROTO_ROOT", VIRAV_PROTO_ROOT, 1);
        setenv("PROTOC", VIRAV_PROTOC, 1);
    }
};

TEST_F(LiveWindow, CommandTwentySixMakesOneHiddenWindowOfTheHostOnItsMainThread) {
    TestDisplay display;
    ASSERT_TRUE(display.start());
    const LiveRun live = run_live_engine(true);
    display.stop();
    ASSERT_FALSE(live.host.timed_out) << live.host.out;
    EXPECT_NE(live.answer.find("success_tencent_live_26_response"), std::string::npos)
        << live.answer;
    for (const std::string hint :
         {"hint GLFW_CONTEXT_VERSION_MAJOR: 3", "hint GLFW_CONTEXT_VERSION_MINOR: 2",
          "hint GLFW_OPENGL_PROFILE: GLFW_OPENGL_CORE_PROFILE"})
        EXPECT_NE(live.host.out.find(hint), std::string::npos) << hint << "\n" << live.host.out;
    ASSERT_TRUE(live.window.has_value()) << live.host.out;
    const WindowFacts& window = *live.window;
    const std::size_t at = window.tree.find("\"window-pump\":");
    ASSERT_NE(at, std::string::npos) << window.tree;
    EXPECT_EQ(window.tree.find("\"window-pump\":", at + 1), std::string::npos) << window.tree;
    EXPECT_NE(window.tree.find("1x1+", at), std::string::npos) << window.tree;
    EXPECT_NE(window.info.find("Map State: IsUnMapped"), std::string::npos) << window.info;
    EXPECT_NE(window.wm_pid.find("= " + std::to_string(live.host.pid)), std::string::npos)
        << window.wm_pid;
    // An unmapped window leaves the screen as the bare root: one colour.
    EXPECT_EQ(window.screen_colours, "1") << window.screen_colours;
    EXPECT_GE(window.switches_after - window.switches_before, 2)
        << window.switches_before << " " << window.switches_after;
}

TEST_F(LiveWindow, WithoutADisplayTheCommandSucceedsAndTheGlfwErrorIsLogged) {
    const char* kept = std::getenv("DISPLAY");
    const std::string display = kept ? kept : "";
    unsetenv("DISPLAY");
    const LiveRun live = run_live_engine(false);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    ASSERT_FALSE(live.host.timed_out) << live.host.out;
    EXPECT_NE(live.answer.find("success_tencent_live_26_response"), std::string::npos)
        << live.answer;
    EXPECT_NE(live.host.out.find("gl code: "), std::string::npos) << live.host.out;
    EXPECT_NE(live.host.out.find("glfw window null ptr err, code: "), std::string::npos)
        << live.host.out;
}

}  // namespace
