// The add-on's registration inside Node: its settings in the add-on's own registry, its logger,
// an empty reader manager and crash capture.

#include <algorithm>
#include <exception>
#include <string>

#include "frame_reader/frame_reader_entries.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_crash_collection/crash_catcher_center.hpp"

using frame_reader::CrateError;
using frame_reader::CrateResult;
using frame_reader::FrameReaderReaderMutexManager;

namespace {

vizuzaror_base::Task<CrateResult<void>> reset_body() {
    const auto cell = FrameReaderReaderMutexManager::once_cell_arc_default_self_sync();
    auto manager = co_await cell->m_manager.write();
    manager->reset();
    VIZ_LOG_INFO("FrameReaderReaderManager clear finished");
    co_return CrateResult<void>();
}

CrateResult<std::string_view> text_of(const std::uint8_t* bytes, std::size_t length) {
    return vizuzaror_base::PointerStr::str_from_buffer_ptr(bytes, length);
}

// The registration steps in order; the first failure ends them.
CrateResult<void> register_steps(const std::uint8_t* root, std::size_t root_length,
                                 const std::uint8_t* suffix, std::size_t suffix_length,
                                 const std::uint8_t* level, std::size_t level_length, bool console,
                                 const std::uint8_t* extra, std::size_t extra_length) {
    if (root) {
        auto text = text_of(root, root_length);
        if (!text) return std::unexpected(std::move(text).error());
        vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(
            *text);
    }
    if (suffix) {
        auto text = text_of(suffix, suffix_length);
        if (!text) return std::unexpected(std::move(text).error());
        vizuzaror_base::ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
            ->set_log_directory_suffix(std::string(*text));
    }
    if (level) {
        auto text = text_of(level, level_length);
        if (!text) return std::unexpected(std::move(text).error());
        std::string name(*text);
        const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
        name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), space));
        name.erase(std::find_if_not(name.rbegin(), name.rend(), space).base(), name.end());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_with_value(name);
    }
    if (!console)
        vizuzaror_base::ContextSharedElementConsoleLogEnabled::once_cell_element_arc_with_value(
            "0");
    if (extra) {
        auto text = text_of(extra, extra_length);
        if (!text) return std::unexpected(std::move(text).error());
        const auto versions = vudo_crash_collection::ContextSharedElementCrashExtraVersionInfo::
            once_cell_element_arc_with_value(*text);
        VIZ_LOG_INFO("extra version info: {}", versions->debug_text(true));
    }
    vizuzaror_base::BaseLogBuilder::check_log_init();
    VIZ_LOG_INFO("log directory path set to: {}",
                 vizuzaror_base::ConstValueDirectory::get_log_directory_path());
    auto reset = vudo_base::block_on_task(reset_body());
    if (!reset) return reset;
    VIZ_LOG_INFO("plugin_g_frame_reader_10_0_register_alloc_info success");
    return {};
}

}  // namespace

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_10_0_register_alloc_info(
    const std::uint8_t* root, std::size_t root_length, const std::uint8_t* suffix,
    std::size_t suffix_length, const std::uint8_t* level, std::size_t level_length, bool console,
    const std::uint8_t* extra, std::size_t extra_length) {
    CrateResult<void> done;
    try {
        done = register_steps(root, root_length, suffix, suffix_length, level, level_length,
                              console, extra, extra_length);
    } catch (const std::exception& caught) {
        done = std::unexpected(VIZ_ERR(std::string("exception: ") + caught.what()));
    }
    // Crash capture is armed on success and on failure alike; its failure is the one reported.
    auto armed =
        vudo_crash_collection::CrashCatcherCenterBoth::once_cell_arc_default_both_self_sync_once(
            vudo_crash_collection::CrashArmSettings::of_this_process());
    if (!armed) done = std::unexpected(std::move(armed).error());
    if (done) return 0;
    VIZ_LOG_ERROR("plugin_g_frame_reader_10_0 register_alloc_info error: {}",
                  done.error().detailed());
    return -1;
}
