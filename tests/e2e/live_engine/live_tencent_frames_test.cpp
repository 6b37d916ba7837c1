// The live engine's Tencent frame path through the real engine-host: the real command hub, frame
// store and Tencent adapter (with its cloud stand-in) in place of their fixtures. A Node `ws`
// client as the interface makes a root and an instance, allocates the camera's channel and starts
// the preview; a reading process of its own, given the channel's reader information, reads the
// camera's frames in increasing order, each equal to the pattern of its number; then command 17
// answers a PNG equal to one frame of that pattern.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "live_engine_run.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace {

namespace fs = std::filesystem;

TEST(LiveTencentFrames, AReaderProcessSeesTheCameraInOrderAndCommand17AnswersItsPicture) {
    const auto stage = live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                                    {"plugin-frame-store", FRAME_STORE_PLUGIN},
                                                    {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
    const fs::path info = stage->root() / "frames-reader-info.bin";
    std::string reader_out;
    // The reader runs while the client waits for it, then lets the client capture.
    std::thread reader([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(info) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (fs::exists(info))
            reader_out = test_support::run_command(std::string(TENCENT_PATTERN_READER) + " " +
                                                   info.string() + " 10 2>&1");
        test_support::write_text(stage->root() / "frames-read", "");
    });
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "tencent_frames_client.js");
    reader.join();
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    EXPECT_NE(reader_out.find("bad 0 backwards 0 distinct 10"), std::string::npos)
        << reader_out << run.client;

    const std::string png = engine_host_e2e::read_file(stage->root() / "frames-capture.png");
    ASSERT_FALSE(png.empty()) << run.client;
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
