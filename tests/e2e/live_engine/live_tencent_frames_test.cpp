// The Tencent adapter's frames through the real engine-host: staged with the real command hub,
// frame store and Tencent adapter (and its cloud stand-in) in place of their fixtures. A Node
// `ws` client as the interface makes a root and an instance, allocates the camera's channel
// (15) and starts the preview (12); a reading process of its own, given the reader information
// of 15's answer, reads the camera's frames in increasing order, each equal to the pattern of its
// number; then command 17 answers a PNG equal to one frame of that pattern.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "live_engine_run.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace {

using live_engine_e2e::answer_of;

TEST(LiveTencentFrames, AReaderSeesTheCameraInOrderAndCommand17AnswersOneOfItsFrames) {
    const auto stage = live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                                    {"plugin-frame-store", FRAME_STORE_PLUGIN},
                                                    {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
    // NOLINTBEGIN(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("FRAME_READER", FRAME_READER, 1);
    setenv("FRAME_PATTERN", "tencent", 1);
    // NOLINTEND(concurrency-mt-unsafe)
    const auto run = live_engine_e2e::run_with_client(*stage, "tencent_frames_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    const std::string& out = run.client;
    EXPECT_NE(answer_of(out, "channel").find("new_reader_necessary_info"), std::string::npos)
        << out;
    EXPECT_NE(answer_of(out, "preview").find("success_tencent_live_12_response"), std::string::npos)
        << out;
    EXPECT_NE(out.find("read camera: frames 10 size 160x90 rgba 0 bad 0 backwards 0\n"),
              std::string::npos)
        << out;

    const std::string png = engine_host_e2e::read_file(stage->root() / "frames-capture.png");
    ASSERT_FALSE(png.empty()) << out;
    const auto image =
        vudo_image_buffer::BufferedImage::from_img_buffer(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(image.has_value());
    const std::vector<std::uint8_t> bgra = image->img_bgra_raw_buffer();
    ASSERT_EQ(bgra.size(),
              std::size_t{trtc::standin::kPreviewWidth} * trtc::standin::kPreviewHeight * 4);
    std::vector<char> expected(bgra.size());
    trtc::standin::fill_test_pattern(
        expected.data(), trtc::standin::kPreviewWidth, trtc::standin::kPreviewHeight,
        trtc::standin::pattern_frame_number(reinterpret_cast<const char*>(bgra.data())));
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), bgra.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

}  // namespace
