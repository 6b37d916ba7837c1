// The Vidoz events at the page through the real engine-host: staged with the real command hub and
// Vidoz adapter (and its engine stand-in) in place of their fixtures. The engine (client type 0)
// sends each event as a render request to the page (client type 1), which here is the
// interface's own client: joining a channel of the process's own gives event 13 with the channel
// and the user. (Users of another process: LiveVidoz's channel case.)

#include <gtest/gtest.h>

#include <string>

#include "live_engine_run.hpp"

namespace {

TEST(LiveVidozEvents, JoiningReachesThePageAsEvent13WithTheChannelLoggedAtInfo) {
    const auto stage =
        live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                     {"plugin-vidoz-adapter", VIDOZ_ADAPTER_PLUGIN}});
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "vidoz_render_events_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    EXPECT_NE(live_engine_e2e::answer_of(run.client, "join").find("success_vidoz_17_response"),
              std::string::npos)
        << run.client;
    // The engine's handler is of the connection kind: the join comes in its connection form.
    const std::string line =
        "=== render 13 class-7 1 plain - deprecated class-7 1 ex deprecated class-7 1 rejoin false "
        "elapsed true\n";
    EXPECT_NE(run.client.find(line), std::string::npos) << run.client;
    const std::string logs = run.host.out + live_engine_e2e::files_below(*stage);
    EXPECT_NE(logs.find("VidozRtcEventHandler onJoinChannelSuccess, connection-channel: "
                        "class-7, connection-uid: 1, elapsed: 1\n"),
              std::string::npos)
        << logs;
    EXPECT_EQ(live_engine_e2e::record_rank(
                  logs, "send to_render_request from c++:", "ROnJoinChannel13Request"),
              "INFO")
        << logs;
    EXPECT_EQ(live_engine_e2e::record_rank(
                  logs, "receive to_render_response in c++:", "ToRender13OnJoinChannelResponse"),
              "INFO")
        << logs;
    EXPECT_EQ(logs.find("process_to_vidoz_render_response_closure err"), std::string::npos) << logs;
}

}  // namespace
