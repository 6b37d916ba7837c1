// The facts a live plug-in's glue asks of its library: instance names, directories, the log level
// integer and the pixel order of the effective launch parameters, and the frame record.

#include <gtest/gtest.h>

#include <filesystem>

#include "test_probe.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace {

using namespace vudo_proto_helpers;
using Live = PluginLiveClosureProtoExport;

TEST(LivePluginNames, EngineNamesAndPrefixesAsFileNames) {
    const std::vector<std::pair<LiveIndexEnum, std::string>> cases = {
        {LiveIndexEnum::Vidoz, "storage-live-Vidoz"},
        {LiveIndexEnum::Tencent, "storage-live-Tencent"},
        {LiveIndexEnum::GenericTencent, "storage-live-GenericTencent"},
        {LiveIndexEnum::GenericZgo, "storage-live-GenericZgo"},
        {LiveIndexEnum::GenericVolcano, "storage-live-GenericVolcano"},
    };
    for (const auto& [index, name] : cases) EXPECT_EQ(Live::from_live_index_enum(index), name);
    EXPECT_EQ(Live::from_plugin_prefix_name("frame-store"), "storage-plugin-frame-store");
}

TEST(VideoDataMeta, PaddingIsZeroInEveryValue) {
    const auto meta = VideoDataMeta::from_video_meta_info(1280, 720, 4, 90, 1);
    EXPECT_EQ(meta.m_width, 1280u);
    EXPECT_EQ(meta.m_height, 720u);
    EXPECT_EQ(meta.m_pixel_u8_count, 4u);
    EXPECT_EQ(meta.m_rotation, 90u);
    EXPECT_EQ(meta.m_is_rgba, 1u);
    EXPECT_EQ(meta.m_padding, 0u);
    VideoDataMeta dirty = meta;
    dirty.m_padding = 5;
    const VideoDataMeta copy = dirty;
    EXPECT_EQ(copy.m_padding, 0u);
    EXPECT_EQ(copy.m_rotation, 90u);
    VideoDataMeta assigned;
    assigned = dirty;
    EXPECT_EQ(assigned.m_padding, 0u);
    EXPECT_EQ(VideoDataMeta{}.m_pixel_u8_count, 4u);
    EXPECT_EQ(meta.debug_text(false),
              "VideoDataMeta { m_width: 1280, m_height: 720, m_pixel_u8_count: 4, m_rotation: 90, "
              "m_is_rgba: 1, m_padding: 0 }");
}

struct LiveCase {
    std::optional<std::int32_t> level;
    std::optional<std::int32_t> back_door;
    std::optional<std::int32_t> deprecated;
    std::string expected_level;
    std::string expected_rgba;
};

// Each case is a process of its own: the effective launch parameters are fixed per process.
TEST(LivePluginProcess, LogLevelAndPixelOrderOfTheEffectiveSet) {
    const std::vector<LiveCase> cases = {
        {6, std::nullopt, std::nullopt, "5 5", "false"},
        {1, 2, 1, "0 0", "true"},
        {9, 1, std::nullopt, "4 4", "false"},
        {std::nullopt, std::nullopt, 2, "4 4", "false"},
    };
    const std::string root = ::testing::TempDir() + "live-helpers-" + std::to_string(::getpid());
    std::filesystem::remove_all(root);
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--log-level=off", "--rooting-directory=" + root,
                                           "--log-directory-suffix=logs"};
        if (c.level || c.back_door || c.deprecated) {
            ServiceParameterRequest request;
            if (c.level) request.log_level_engine_live_info.log_level_field = *c.level;
            request.video_buffer_format_back_door = c.back_door;
            request.video_buffer_format_deprecated = c.deprecated;
            arguments.push_back(ServiceParameterRequestMethod::to_launch_argument(request));
        }
        const auto run = launch_test::run_probe(arguments, {"VUDO_PROBE_MODE=live"});
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.line("probe-live-level: "), c.expected_level) << run.out;
        EXPECT_EQ(run.line("probe-live-rgba: "), c.expected_rgba) << run.out;

        // The callback's result comes back, and the directory it was handed exists.
        const std::string storage = run.line("probe-live-storage: ");
        ASSERT_TRUE(storage.starts_with("7 ")) << run.out;
        const std::filesystem::path directory(storage.substr(2));
        EXPECT_EQ(directory.filename(), "storage-live-Tencent-storage");
        EXPECT_TRUE(std::filesystem::is_directory(directory)) << directory;
        EXPECT_NE(directory.string().find("live-helpers-"), std::string::npos) << directory;
        const std::filesystem::path log(run.line("probe-live-log: "));
        EXPECT_EQ(log.filename(), "storage-plugin-kit-log");
        EXPECT_TRUE(std::filesystem::is_directory(log)) << log;
        EXPECT_NE(log.parent_path().string().find("logs"), std::string::npos) << log;
    }
    std::filesystem::remove_all(root);
}

}  // namespace
