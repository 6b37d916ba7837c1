// The frame-reader add-on beside the live engine: engine-host staged with the real command hub,
// frame store and Tencent adapter (and its cloud stand-in) in place of their fixtures, and one
// node process that is both the interface's `ws` client and the add-on's host (`require` of the
// built .node). The add-on reads the camera's preview from the reader information of command
// 15's answer, and writes the raw screen segment that command 31's custom capture sends to the
// cloud.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "live_engine_run.hpp"

namespace {

// Node is not instrumented, so it cannot load the add-on built with the sanitizers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr const char* kNodeIsNotInstrumented = "node cannot load an add-on built with sanitizers";

using live_engine_e2e::answer_of;
using live_engine_e2e::CommandCase;

std::unique_ptr<engine_host_e2e::HostStage> tencent_stage() {
    // NOLINTBEGIN(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("FRAME_READER_ADDON", FRAME_READER_ADDON, 1);
    setenv("RAW_SCREEN_SEGMENT_PY", RAW_SCREEN_SEGMENT_PY, 1);
    // NOLINTEND(concurrency-mt-unsafe)
    return live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                        {"plugin-frame-store", FRAME_STORE_PLUGIN},
                                        {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
}

constexpr CommandCase kPreviewCases[] = {
    {"alloc", "success_tencent_live_26_response", nullptr},
    {"expand", "expand_result_list", nullptr},
    {"channel", "new_reader_necessary_info", "setLocalVideoRenderCallback"},
    {"preview", "success_tencent_live_12_response", "startLocalPreview"},
};

TEST(LiveTencentAddon, TheAddonsReaderDeliversThePreviewFramesInIncreasingOrder) {
    if (kSanitized) GTEST_SKIP() << kNodeIsNotInstrumented;
    const auto stage = tencent_stage();
    const auto run = live_engine_e2e::run_with_client(*stage, "tencent_addon_preview_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    live_engine_e2e::expect_answers_and_calls(kPreviewCases, run.client,
                                              live_engine_e2e::files_below(*stage, "trtc-sdk.log"));
    EXPECT_EQ(answer_of(run.client, "read camera"), "frames 10 size 160x90 bad 0 backwards 0\n")
        << run.client;
}

constexpr CommandCase kCaptureCases[] = {
    {"alloc", "success_tencent_live_26_response", nullptr},
    {"expand", "expand_result_list", nullptr},
    {"capture", "success_tencent_live_31_response",
     "enableCustomVideoCapture stream: 0, enable: true"},
    {"stop", "success_tencent_live_31_response",
     "enableCustomVideoCapture stream: 0, enable: false"},
};

TEST(LiveTencentAddon, TheCloudsCustomFramesAreTheBytesTheAddonWroteFromJavaScript) {
    if (kSanitized) GTEST_SKIP() << kNodeIsNotInstrumented;
    const auto stage = tencent_stage();
    const auto run = live_engine_e2e::run_with_client(*stage, "tencent_addon_capture_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    live_engine_e2e::expect_answers_and_calls(kCaptureCases, run.client,
                                              live_engine_e2e::files_below(*stage, "trtc-sdk.log"));
    // The segment as Python's mmap and the add-on read it: 8 * 8 * 4 + 12 bytes with the marker.
    EXPECT_EQ(answer_of(run.client, "python"),
              "size 268 width 8 height 8 marker A5A5A5A5 pixels equal\n")
        << run.client;
    EXPECT_EQ(answer_of(run.client, "read back"), "size 8x8 pixels equal\n") << run.client;

    // The cloud's newest custom frame, of the big stream, is the JavaScript bytes.
    const std::string javascript = engine_host_e2e::read_file(stage->root() / "js-frame.bin");
    ASSERT_EQ(javascript.size(), 256u) << run.client;
    const std::string custom = live_engine_e2e::files_below(*stage, "trtc-custom-frame.bgra");
    const std::size_t head_end = custom.find('\n');
    ASSERT_NE(head_end, std::string::npos) << run.client;
    EXPECT_NE(custom.substr(0, head_end).find(" stream 0 size 8x8 count "), std::string::npos)
        << custom.substr(0, head_end);
    EXPECT_TRUE(custom.substr(head_end + 1) == javascript);
}

}  // namespace
