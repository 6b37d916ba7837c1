// The Vidoz engine's frames through the real engine-host: staged with the real command hub,
// frame store and Vidoz adapter (and its engine stand-in, whose main channel has remote users 7
// and 8 sending video) in place of their fixtures. A Node `ws` client creates the channels of the
// first camera and of users 7 and 8 with command 27, starts the camera and joins; separate
// reading processes then read each channel from the reader information of command 27's answer,
// and command 25 removes user 8's channel: user 7's goes on, and command 27 makes user 8's anew.
// Command 40 answers the camera's channel as a PNG of the stand-in's pattern.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <span>
#include <string>
#include <vector>

#include "live_engine_run.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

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
    // NOLINTBEGIN(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("FRAME_READER", FRAME_READER, 1);
    setenv("FRAME_PATTERN", "vidoz", 1);
    setenv("VIDOZ_STANDIN_REMOTE_VIDEO_USERS", "7,8", 1);
    // NOLINTEND(concurrency-mt-unsafe)
    const auto run = live_engine_e2e::run_with_client(*stage, "vidoz_frames_client.js");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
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

    // Command 40: the command hub's PNG of the camera's channel is a frame of the pattern; an
    // empty list is the hub's empty success.
    EXPECT_NE(answer_of(out, "capture none").find("success_vidoz_40_response"), std::string::npos)
        << out;
    const std::string png = engine_host_e2e::read_file(stage->root() / "frames-capture.png");
    ASSERT_FALSE(png.empty()) << answer_of(out, "capture");
    const auto image =
        vudo_image_buffer::BufferedImage::from_img_buffer(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(image.has_value());
    const std::vector<std::uint8_t> bgra = image->img_bgra_raw_buffer();
    std::vector<std::uint8_t> expected(std::size_t{320} * 240 * 4);
    ASSERT_EQ(bgra.size(), expected.size());
    vidoz::standin::fill_camera_pattern(expected.data(), 320, 240, false,
                                        vidoz::standin::camera_pattern_number(bgra.data()));
    EXPECT_EQ(bgra, expected);
}

}  // namespace
