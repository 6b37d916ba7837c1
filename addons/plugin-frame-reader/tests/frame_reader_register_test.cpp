// Registration inside one process: settings keep their first values except the log suffix,
// the log directory follows the new suffix, readers are dropped, and a failure still arms crash
// capture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame_reader/frame_reader_entries.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

namespace {

const std::uint8_t* bytes_of(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::int32_t register_with(const std::string& root, const std::string& suffix,
                           const std::string& level, const std::string& extra) {
    return plugin_g_frame_reader_10_0_register_alloc_info(
        bytes_of(root), root.size(), bytes_of(suffix), suffix.size(), bytes_of(level), level.size(),
        true, bytes_of(extra), extra.size());
}

// Whether a file below `directory` holds `text`.
bool directory_has_text(const std::filesystem::path& directory, const std::string& text) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, ignored)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        const std::string body((std::istreambuf_iterator<char>(in)), {});
        if (body.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(FrameReaderRegister, ASecondCallMovesOnlyTheLogSuffixAndDropsTheReaders) {
    // Below the build tree, emptied at the start: records are written until the process ends.
    const std::filesystem::path root = REGISTER_TEST_ROOT;
    std::filesystem::remove_all(root);
    ASSERT_EQ(register_with(root.string(), "first-suffix", " Info ", "node:20.20.2;chrome:120"), 0);
    EXPECT_EQ(vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_default()
                  ->m_rooting_directory_path,
              root.string());
    EXPECT_EQ(vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_default()
                  ->to_console_argument_value(),
              "info");
    const std::string versions = vudo_crash_collection::ContextSharedElementCrashExtraVersionInfo::
                                     once_cell_element_arc_default()
                                         ->debug_text(false);
    EXPECT_NE(versions.find("20.20.2"), std::string::npos) << versions;
    const std::filesystem::path first_logs =
        vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    EXPECT_NE(first_logs.string().find("first-suffix"), std::string::npos) << first_logs;

    std::uint64_t out = 0;
    ASSERT_EQ(plugin_g_frame_reader_41_00_print_address_with_integer(0xABCDEF, &out), 0);

    // A reader on a channel of this process, which the second call drops.
    auto channel = vudo_shared_memory::VideoIdentMemoryChannelEngineView::create_from_proto_ident(
        shm_test::tencent_ident(7));
    ASSERT_TRUE(channel);
    const std::string info = vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
        channel->generate_channel_info()
            .to_proto_render_reader_channel_info(channel->ident())
            .encode_to_vec());
    std::uint64_t address = 0;
    ASSERT_EQ(plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(
                  bytes_of(info), info.size(), &address),
              0);
    ASSERT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(address), 0);
    ASSERT_EQ(plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(
                  bytes_of(info), info.size(), &address),
              0);

    ASSERT_EQ(register_with("/elsewhere", "second-suffix", "trace", "node:1"), 0);
    EXPECT_EQ(vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_default()
                  ->m_rooting_directory_path,
              root.string());
    EXPECT_EQ(vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_default()
                  ->to_console_argument_value(),
              "info");
    EXPECT_EQ(vudo_crash_collection::ContextSharedElementCrashExtraVersionInfo::
                  once_cell_element_arc_default()
                      ->debug_text(false),
              versions);
    const std::filesystem::path second_logs =
        vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    EXPECT_NE(second_logs.string().find("second-suffix"), std::string::npos) << second_logs;
    ASSERT_EQ(plugin_g_frame_reader_41_00_print_address_with_integer(0x123456, &out), 0);
    EXPECT_EQ(plugin_g_frame_reader_40_01_drop_frame_reader_with_address(address), -1)
        << "the second call dropped every reader";
    // Records before the second call stay in the first suffix's directory; the later ones,
    // from the second call's reset on, go to the second's.
    EXPECT_TRUE(directory_has_text(first_logs, "pointer address in ffi: 0xABCDEF"));
    EXPECT_FALSE(directory_has_text(first_logs, "pointer address in ffi: 0x123456"));
    EXPECT_TRUE(directory_has_text(second_logs, "pointer address in ffi: 0x123456"));
    EXPECT_FALSE(directory_has_text(second_logs, "pointer address in ffi: 0xABCDEF"));
    EXPECT_TRUE(directory_has_text(first_logs, "FrameReaderReaderManager clear finished"));
    EXPECT_TRUE(directory_has_text(second_logs, "FrameReaderReaderManager clear finished"));

    // Invalid UTF-8 fails the call; crash capture is armed all the same.
    const std::string broken = "\xff\xfe";
    EXPECT_EQ(register_with(broken, "third-suffix", "info", ""), -1);
    EXPECT_NE(vizuzaror_base::ConstValueDirectory::get_log_directory_path().find("second-suffix"),
              std::string::npos)
        << "the steps after the failure are skipped";
    EXPECT_TRUE(directory_has_text(root, "plugin_g_frame_reader_10_0 register_alloc_info error: "));
}
