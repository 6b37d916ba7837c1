#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "stdout_capture.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/hit_library_loading_struct.hpp"
#include "vudo_base/plugin_library.hpp"

namespace {

using vizuzaror_base::BaseString0Method;
using vudo_base::PluginLibrary;
using vudo_base::PluginLibraryNameWithArch;

const std::string kTriple(vizuzaror_base::kTargetTriple);

std::string first_text(const vizuzaror_base::CrateError& error) {
    return error.elements().front()->debug_text(false);
}

TEST(PluginLoader, MissingLibraryNamesItsFourDirectoriesInOrder) {
    const auto missing =
        PluginLibrary::once_cell_library_with_arch("plugin-loader-absent", kTriple);
    ASSERT_FALSE(missing);
    ASSERT_EQ(missing.error().size(), 2u);
    const std::string own =
        vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_directory_path();
    const std::string parent = BaseString0Method::s_p_2_drop_name(own);
    EXPECT_NE(
        first_text(missing.error())
            .find(", library path not found: PluginLibraryNameWithArch {\n"
                  "    m_library_name: \"plugin-loader-absent\",\n"
                  "    m_library_arch: \"" +
                  kTriple + "\",\n}, set: [\n    \"" + parent + "/plugin-loader-absent\",\n    \"" +
                  own + "/plugin-loader-absent\",\n    \"" + parent + "\",\n    \"" + own +
                  "\",\n]"),
        std::string::npos)
        << first_text(missing.error());
    EXPECT_NE(missing.error().elements().back()->debug_text(false).find(
                  ", Option<String> value_unwrap_position is empty"),
              std::string::npos);
}

TEST(PluginLoader, AttemptsStopAfterTheLimit) {
    for (int attempt = 0; attempt <= 256; ++attempt) {
        const auto result =
            PluginLibrary::once_cell_library_with_arch("plugin-loader-limit", kTriple);
        ASSERT_FALSE(result);
        ASSERT_NE(first_text(result.error()).find("library path not found: "), std::string::npos)
            << attempt;
    }
    test_support::StdoutCapture capture;
    const auto stopped = PluginLibrary::once_cell_library_with_arch("plugin-loader-limit", kTriple);
    const std::string out = capture.finish();
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().size(), 1u);
    EXPECT_NE(first_text(stopped.error())
                  .find(", when loading PluginLibraryNameWithArch {\n    m_library_name: "
                        "\"plugin-loader-limit\",\n    m_library_arch: \"" +
                        kTriple + "\",\n}, reached max count: 256"),
              std::string::npos)
        << first_text(stopped.error());
    EXPECT_EQ(out.find("check loading: "), std::string::npos) << out;
    EXPECT_EQ(out.find("once_cell_library loading library:"), std::string::npos) << out;

    // Another architecture is another key with its own count.
    const auto other =
        PluginLibrary::once_cell_library_with_arch("plugin-loader-limit", "wasm32-unknown-unknown");
    ASSERT_FALSE(other);
    EXPECT_NE(first_text(other.error()).find("library path not found: "), std::string::npos);
}

TEST(PluginLoader, FirstTwoAttemptsAreLoggedWithTheirCount) {
    test_support::StdoutCapture capture;
    (void)PluginLibrary::once_cell_library_with_arch("plugin-loader-count", kTriple);
    (void)PluginLibrary::once_cell_library_with_arch("plugin-loader-count", kTriple);
    const std::string out = capture.finish();
    const std::string attempt =
        "once_cell_library loading library:\nPluginLibraryNameWithArch {\n    m_library_name: "
        "\"plugin-loader-count\",\n    m_library_arch: \"" +
        kTriple + "\",\n}\nmax_count: 256, current count: ";
    EXPECT_NE(out.find(attempt + "0"), std::string::npos) << out;
    EXPECT_NE(out.find(attempt + "1"), std::string::npos) << out;
    EXPECT_EQ(test_support::count_of(out, "check loading: "), 8u) << out;
    EXPECT_EQ(test_support::count_of(out, ", ignored"), 8u) << out;

    const auto records = vudo_base::HitLibraryLoadingStruct::debug_struct();
    ASSERT_TRUE(records);
    bool found = false;
    for (const auto& record : *records) {
        if (record.m_library_name.m_library_name != "plugin-loader-count") continue;
        found = true;
        EXPECT_GE(record.m_finish_time_micro_sec->load(), record.m_start_time_micro_sec->load());
        EXPECT_EQ(record.m_load_cost_micro_sec->load(),
                  record.m_finish_time_micro_sec->load() - record.m_start_time_micro_sec->load());
        EXPECT_EQ(
            record.debug_text(false).rfind("HitLibraryElementDebugInfo { m_library_name: ", 0), 0u);
    }
    EXPECT_TRUE(found);
}

TEST(PluginLoader, AFileThatIsNoLibraryFailsToOpenAndIsTriedAgain) {
    const std::string path = BaseString0Method::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_directory_path(),
        "libplugin-loader-junk-" + kTriple + std::string(vizuzaror_base::kSharedLibrarySuffix));
    std::ofstream(path) << "not a library";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto junk = PluginLibrary::once_cell_library_with_arch("plugin-loader-junk", kTriple);
        ASSERT_FALSE(junk);
        const std::string text = first_text(junk.error());
        EXPECT_NE(text.find(", DlOpen {\n    desc: \""), std::string::npos) << text;
        EXPECT_NE(text.find("\",\n}, " + path + "\n"), std::string::npos) << text;
    }
    std::remove(path.c_str());
}

TEST(PluginLoader, HandOverEntryNames) {
    EXPECT_EQ(PluginLibrary::set_env_ref_symbol_name("plugin-command-hub"),
              "plugin_c_command_hub_09_0_set_env_ref");
    EXPECT_EQ(PluginLibrary::set_env_ref_symbol_name(" plugin-frame-store "),
              "plugin_c_frame_store_09_0_set_env_ref");
    EXPECT_EQ(PluginLibrary::set_env_ref_symbol_name("plugin-plugin-x"),
              "plugin_c_plugin_c_x_09_0_set_env_ref");
    EXPECT_EQ(
        PluginLibraryNameWithArch::from_name_and_arch("plugin-frame-store", "x86_64-apple-darwin")
            .to_library_file_name(),
        "plugin-frame-store-x86_64-apple-darwin");
}

}  // namespace
