// The final wait: a role's process stays until the tasks that its plug-ins registered in the
// process's task center have ended, and no longer than that.
#include <gtest/gtest.h>

#include <algorithm>

#include "host_stage.hpp"

namespace {

using engine_host_e2e::HostStage;

struct WaitCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string plan;
    std::string task_entry;
    std::chrono::milliseconds task_time;
};

// Test names and failure texts show the case by its name.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class FinalWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(FinalWait, ReturnsAfterThePlugInTasksEnded) {
    const WaitCase& c = GetParam();
    HostStage stage;
    const auto run = stage.run(c.arguments, c.plan);
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    // The task writes its line when it ends; the process left only after that.
    const auto calls = stage.calls(run.pid);
    const auto started = std::find(calls.begin(), calls.end(), c.task_entry + "()");
    const auto ended = std::find(calls.begin(), calls.end(), c.task_entry + " task-ended");
    ASSERT_NE(started, calls.end()) << run.out;
    ASSERT_NE(ended, calls.end()) << run.out;
    EXPECT_LT(started, ended);
    EXPECT_GE(run.elapsed, c.task_time);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, FinalWait,
    ::testing::Values(WaitCase{"ServiceManager",
                               {"--process-category=WebClientServiceManager"},
                               "service_keeper_13_1_service_manager_check_self_online=task:400",
                               "service_keeper_13_1_service_manager_check_self_online",
                               std::chrono::milliseconds(400)},
                      WaitCase{"Downloader",
                               {"--process-category=WebClientUdpDownloader"},
                               "quic_fetch_13_2_udp_client_check_self_online=task:300",
                               "quic_fetch_13_2_udp_client_check_self_online",
                               std::chrono::milliseconds(300)},
                      // The hub keeps running after the main-thread loop has ended.
                      WaitCase{"LiveEngine",
                               {},
                               "command_hub_13_0_live_engine_check_self_online=task:500;"
                               "window_pump_40_3_manager_block_local_render=block:100",
                               "command_hub_13_0_live_engine_check_self_online",
                               std::chrono::milliseconds(500)},
                      WaitCase{"Motion",
                               {"--feature-flag=600"},
                               "motion_rig_11_0_example_movement_task=task:300",
                               "motion_rig_11_0_example_movement_task",
                               std::chrono::milliseconds(300)}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// A role that starts no task ends at once: its wait has nothing to drain.
TEST(FinalWait, ReturnsAtOnceWithoutTasks) {
    HostStage stage;
    const auto run =
        stage.run({"--process-category=WebClientVerezClient"}, "", std::chrono::seconds(20));
    EXPECT_EQ(run.exit_code(), 0) << run.out;
}

// The native canvas mode ends when its call returns, without waiting for tasks.
TEST(FinalWait, NativeCanvasDoesNotWait) {
    HostStage stage;
    const auto run =
        stage.run({"--feature-flag=501"}, "face_mood_11_0_video_python_face_task=task:30000",
                  std::chrono::seconds(20));
    EXPECT_EQ(run.exit_code(), 0) << run.out;
    const auto calls = stage.calls(run.pid);
    EXPECT_EQ(
        std::count(calls.begin(), calls.end(), "face_mood_11_0_video_python_face_task task-ended"),
        0)
        << run.out;
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "native_canvas_11_render_video_frame_with_iced_parameter()"),
              calls.end());
}

}  // namespace
