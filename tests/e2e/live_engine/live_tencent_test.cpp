// The live engine's Tencent commands through the real engine-host: staged beside the fixture
// plug-ins with the real command hub and Tencent adapter (and its cloud stand-in) in place of
// theirs. One Node `ws` client sends a table of Tencent commands over the engine's hub, in order:
// an engine root (26), its instances made, refused, dropped and listed (25), the cloud's version
// (27), an experimental call and a role switch on an instance (24), and the older root (11). Each
// answer as protoc decodes it, and the cloud's calls in its own log file as the host's process
// wrote it; the experimental call's text is the one Node writes for the same object.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "line_process.hpp"
#include "live_engine_run.hpp"

namespace {

constexpr live_engine_e2e::CommandCase kTencentCases[] = {
    {"alloc", "success_tencent_live_26_response", nullptr},
    {"expand", "expand_result_list", "cloud 0 createSubCloud cloud 3"},
    {"delete refused", "failed_tencent_live_25_response", nullptr},
    {"delete", "delete_result_list: 1", "cloud 0 destroySubCloud cloud 2"},
    {"status", "status_result_list", nullptr},
    {"version", "tencent_version: ", "getSDKVersion"},
    {"experiment", "experiment_command_response_string: ", "callExperimentalAPI {"},
    {"role", "success_tencent_live_24_response", "cloud 3 switchRole 21"},
    {"alloc old", "success_tencent_live_11_response", nullptr},
};

TEST(LiveTencent, EachCommandReachesTheCloudInOrderAndTheExperimentalTextIsNodes) {
    const auto stage = live_engine_e2e::live_stage(
        {{"plugin-command-hub", COMMAND_HUB_PLUGIN}, {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "tencent_engine_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    const std::string cloud_log = live_engine_e2e::files_below(*stage, "trtc-sdk.log");
    ASSERT_FALSE(cloud_log.empty()) << run.host.out << run.client;
    live_engine_e2e::expect_answers_and_calls(kTencentCases, run.client, cloud_log);
    const std::string text = live_engine_e2e::answer_of(run.client, "experimental text");
    ASSERT_FALSE(text.empty()) << run.client;
    EXPECT_NE(cloud_log.find("callExperimentalAPI " + text), std::string::npos) << text << "\n"
                                                                                << cloud_log;
}

}  // namespace

// The Tencent events at the page: the engine (client type 0) sends each as a render command to
// the page (client type 1), which here is the interface's own client: entering a room gives
// command 12 with its duration, a stand-in peer of another process joining with its camera gives
// 13 and 14, each stamped with the root and the instance, and the page's answers are logged.
TEST(LiveTencent, RoomEventsReachThePageAsStampedRenderCommands) {
    test_support::ScratchDirectory scratch;
    const std::string rooms = scratch / "rooms";
    test_support::LineProcess service({TRTC_ROOM_SERVICE_PROGRAM, rooms});
    ASSERT_FALSE(service.wait_line("listening ").empty());
    // NOLINTBEGIN(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("TRTC_ROOM_SERVICE_DIR", rooms.c_str(), 1);
    setenv("TRTC_ROOM_PEER", TRTC_ROOM_PEER_PROGRAM, 1);
    // NOLINTEND(concurrency-mt-unsafe)
    const auto stage = live_engine_e2e::live_stage(
        {{"plugin-command-hub", COMMAND_HUB_PLUGIN}, {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "tencent_render_events_client.js");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
    unsetenv("TRTC_ROOM_SERVICE_DIR");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    for (const char* line : {"=== render 12 elapsed true engine root index 0\n",
                             "=== render 13 student engine root index 0\n",
                             "=== render 14 student available true engine root index 0\n"})
        EXPECT_NE(run.client.find(line), std::string::npos) << line << run.client;
    const std::string logs = run.host.out + live_engine_e2e::files_below(*stage);
    EXPECT_NE(logs.find("receive to_render_response in tencent live native:"), std::string::npos);
    EXPECT_NE(logs.find("ROnRoomEvent12Response"), std::string::npos);
}
