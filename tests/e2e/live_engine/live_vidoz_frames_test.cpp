// The Vidoz engine's frames through the real engine-host: staged with the real command hub,
// frame store and Vidoz adapter (and its engine stand-in, whose main channel has remote users 7
// and 8 sending video) in place of their fixtures. A Node `ws` client creates the channels of the
// first camera and of users 7 and 8 with command 27, starts the camera and joins; separate
// reading processes then read each channel from the reader information of command 27's answer,
// and command 25 removes user 8's channel: user 7's goes on, and command 27 makes user 8's anew.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "live_engine_run.hpp"

namespace {

using live_engine_e2e::answer_of;

std::string line_of(const std::string& out, const std::string& head) {
    const std::size_t at = out.find(head);
    if (at == std::string::npos) return "";
    return out.substr(at + head.size(), out.find('\n', at) - at - head.size());
}

TEST(LiveVidozFrames, ReadersFollowEachChannelUntilCommand25RemovesIt) {
    const auto stage =
        live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                     {"plugin-frame-store", FRAME_STORE_PLUGIN},
                                     {"plugin-vidoz-adapter", VIDOZ_ADAPTER_PLUGIN}});
    setenv("FRAME_READER", FRAME_READER, 1);
    setenv("FRAME_PATTERN", "vidoz", 1);
    setenv("VIDOZ_STANDIN_REMOTE_VIDEO_USERS", "7,8", 1);
    const auto run = live_engine_e2e::run_with_client(*stage, "vidoz_frames_client.js");
    unsetenv("VIDOZ_STANDIN_REMOTE_VIDEO_USERS");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    const std::string& out = run.client;
    for (const char* name : {"channel camera", "channel user 7", "channel user 8"}) {
        EXPECT_NE(answer_of(out, name).find("new_reader_necessary_info"), std::string::npos)
            << name << "\n"
            << out;
    }
    EXPECT_NE(answer_of(out, "camera").find("success_vidoz_20_response"), std::string::npos) << out;
    EXPECT_NE(answer_of(out, "join").find("success_vidoz_17_response"), std::string::npos) << out;
    // Each channel's frames in increasing order, each the stand-in's pattern of its number.
    for (const char* name : {"camera", "user 7", "user 8", "user 7 again"}) {
        const std::string summary = line_of(out, std::string("read ") + name + ": ");
        EXPECT_TRUE(summary.starts_with("frames 5 size 320x240 rgba ")) << name << "\n" << out;
        EXPECT_TRUE(summary.ends_with(" bad 0 backwards 0")) << name << "\n" << out;
    }
    EXPECT_NE(answer_of(out, "remove user 8").find("success_vidoz_25_response"), std::string::npos)
        << out;
    // A channel that still existed would be answered as already existing.
    EXPECT_NE(answer_of(out, "channel user 8 again").find("new_reader_necessary_info"),
              std::string::npos)
        << out;
}

}  // namespace
