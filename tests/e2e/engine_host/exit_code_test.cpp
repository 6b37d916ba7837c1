// Exit statuses: the low eight bits of the dispatcher's result, for the paths that end without
// the final wait and for entries whose own results the proxies do not pass back.
#include <gtest/gtest.h>

#include "host_stage.hpp"

namespace {

using engine_host_e2e::all_fixtures;
using engine_host_e2e::all_fixtures_but;
using engine_host_e2e::HostStage;

const std::string kExitFaceMood = "face_mood_11_0_video_python_face_task(set)";

struct ExitCase {
    std::string name;
    std::vector<std::string> fixtures;
    std::vector<std::string> arguments;
    std::string plan;
    int exit_code;
    std::vector<std::string> calls;
};

// Test names and failure texts show the case by its name.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitCode : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCode, IsTheDispatchersResult) {
    const ExitCase& c = GetParam();
    HostStage stage(c.fixtures);
    const auto run = stage.run(c.arguments, c.plan, std::chrono::seconds(30));
    EXPECT_EQ(run.exit_code(), c.exit_code) << run.out;
    EXPECT_EQ(stage.calls(run.pid), c.calls) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExitCode,
    ::testing::Values(ExitCase{"AreaCaptureWithoutScreenProbe",
                               all_fixtures_but("plugin-screen-probe"),
                               {"--feature-flag=401;402;401"},
                               "",
                               255,
                               {kExitFaceMood}},
                      ExitCase{"MustCrashWithoutCommandHub",
                               all_fixtures_but("plugin-command-hub"),
                               {"--feature-flag=LiveServiceMustCrash"},
                               "",
                               255,
                               {}},
                      ExitCase{"NativeCanvasMissing",
                               all_fixtures_but("plugin-native-canvas"),
                               {"--feature-flag=501"},
                               "",
                               255,
                               {kExitFaceMood}},
                      // Without the face-mood plug-in the dispatch goes on.
                      ExitCase{"FaceMoodMissing",
                               all_fixtures_but("plugin-face-mood"),
                               {"--feature-flag=501"},
                               "",
                               0,
                               {"native_canvas_11_render_video_frame_with_iced_parameter()"}},
                      // A take-over ends the process with the proxy's result, not the entry's.
                      ExitCase{"FaceMoodTakesOver",
                               all_fixtures(),
                               {"--process-category=WebClientServiceManager"},
                               "face_mood_11_0_video_python_face_task=take:-5",
                               0,
                               {kExitFaceMood}},
                      ExitCase{"EntryResultsStayInTheProxy",
                               all_fixtures(),
                               {"--feature-flag=401;402"},
                               "screen_probe_20_00_capture_screen_image=return:-7;"
                               "screen_probe_20_01_compare_area_image=return:-9",
                               0,
                               {kExitFaceMood, "screen_probe_20_00_capture_screen_image()",
                                "screen_probe_20_01_compare_area_image()"}}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

}  // namespace
