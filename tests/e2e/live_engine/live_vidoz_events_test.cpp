// The Vidoz events at the page through the real engine-host: staged with the real command hub and
// Vidoz adapter (and its engine stand-in) in place of their fixtures. The engine (client type 0)
// sends each event as a render request to the page (client type 1), which here is the
// interface's own client: joining a channel gives event 13 with the channel and the user, and a
// stand-in peer of another process joining that channel gives event 15 with the peer's user.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <string_view>

#include "line_process.hpp"
#include "live_engine_run.hpp"

#ifndef VIDOZ_CHANNEL_PEER_PROGRAM
#define VIDOZ_CHANNEL_PEER_PROGRAM ""
#endif
#ifndef VIDOZ_CHANNEL_SERVICE_PROGRAM
#define VIDOZ_CHANNEL_SERVICE_PROGRAM ""
#endif

namespace {

std::unique_ptr<engine_host_e2e::HostStage> vidoz_stage() {
    return live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                        {"plugin-vidoz-adapter", VIDOZ_ADAPTER_PLUGIN}});
}

// The rank of the first log record whose text begins with `heading` and holds `holding`: a
// record is its JSON head (with its "rank") followed by its text.
std::string rank_of(const std::string& logs, const std::string& heading,
                    const std::string& holding) {
    const std::regex record("\"rank\": \"(\\w+)\"\n\\}\n");
    for (auto it = std::sregex_iterator(logs.begin(), logs.end(), record);
         it != std::sregex_iterator(); ++it) {
        const std::size_t text = it->position() + it->length();
        const std::size_t end = logs.find("\n}\n", text);
        const std::string_view body = std::string_view(logs).substr(text, end - text);
        if (body.starts_with(heading) && body.find(holding) != std::string_view::npos)
            return (*it)[1];
    }
    return "";
}

TEST(LiveVidozEvents, JoiningReachesThePageAsEvent13WithTheChannelLoggedAtInfo) {
    const auto stage = vidoz_stage();
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "vidoz_render_events_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    EXPECT_NE(live_engine_e2e::answer_of(run.client, "join").find("success_vidoz_17_response"),
              std::string::npos)
        << run.client;
    // The engine's handler is of the connection kind: the join comes in its connection form.
    const std::string line =
        "=== render 13 channel - ex events-room/5 deprecated events-room/5 ex deprecated "
        "events-room/5 rejoin false elapsed true\n";
    EXPECT_NE(run.client.find(line), std::string::npos) << run.client;
    const std::string logs = run.host.out + live_engine_e2e::files_below(*stage);
    EXPECT_NE(logs.find("VidozRtcEventHandler onJoinChannelSuccess, connection-channel: "
                        "events-room, connection-uid: 5, elapsed: 1\n"),
              std::string::npos)
        << logs;
    EXPECT_EQ(rank_of(logs, "send to_render_request from c++:", "ROnJoinChannel13Request"), "INFO")
        << logs;
    EXPECT_EQ(
        rank_of(logs, "receive to_render_response in c++:", "ToRender13OnJoinChannelResponse"),
        "INFO")
        << logs;
    EXPECT_EQ(logs.find("process_to_vidoz_render_response_closure err"), std::string::npos) << logs;
}

// Needs the stand-in's channel service and its peer program; a build without them skips it.
TEST(LiveVidozEvents, APeerJoiningTheChannelReachesThePageAsEvent15) {
    if (std::string_view(VIDOZ_CHANNEL_PEER_PROGRAM).empty())
        GTEST_SKIP() << "this build has no Vidoz channel peer";
    test_support::ScratchDirectory scratch;
    const std::string channels = scratch / "channels";
    test_support::LineProcess service({VIDOZ_CHANNEL_SERVICE_PROGRAM, channels});
    ASSERT_FALSE(service.wait_line("listening ").empty());
    setenv("VIDOZ_CHANNEL_SERVICE_DIR", channels.c_str(), 1);
    setenv("VIDOZ_CHANNEL_PEER", VIDOZ_CHANNEL_PEER_PROGRAM, 1);
    const auto stage = vidoz_stage();
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "vidoz_render_events_client.js");
    unsetenv("VIDOZ_CHANNEL_PEER");
    unsetenv("VIDOZ_CHANNEL_SERVICE_DIR");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    EXPECT_NE(run.client.find("=== render 13 channel - ex events-room/5 "), std::string::npos)
        << run.client;
    // In the connection form too: the connection is the channel and the page's own user.
    EXPECT_NE(run.client.find("=== render 15 uid 6 channel events-room/5\n"), std::string::npos)
        << run.client;
    const std::string logs = run.host.out + live_engine_e2e::files_below(*stage);
    EXPECT_NE(logs.find("VidozRtcEventHandler onUserJoined with connection: remoteUid: 6, "),
              std::string::npos)
        << logs;
    EXPECT_EQ(rank_of(logs, "send to_render_request from c++:", "ROnUserJoinedChannel15Request"),
              "INFO")
        << logs;
}

}  // namespace
