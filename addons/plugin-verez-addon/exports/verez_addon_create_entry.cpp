// Creation of the add-on's native side inside Node: its settings in its own registry, its
// logger, the verez relay's online check with its listening port, and crash capture.

#include <exception>
#include <string>

#include "verez_addon/verez_addon_entries.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_crash_collection/crash_catcher_center.hpp"

using vizuzaror_base::CrateResult;

namespace {

CrateResult<std::string_view> text_of(const std::uint8_t* bytes, std::size_t length) {
    return vizuzaror_base::PointerStr::str_from_buffer_ptr(bytes, length);
}

CrateResult<void> arm_crash_capture() {
    return vudo_crash_collection::CrashCatcherCenterBoth::once_cell_arc_default_both_self_sync_once(
        vudo_crash_collection::CrashArmSettings::of_this_process());
}

// The settings, the logger and the online check, in this order; the first failure ends them.
CrateResult<void> create_steps(const std::uint8_t* working_directory,
                               std::size_t working_directory_len, const std::uint8_t* log_level,
                               std::size_t log_level_len, const std::uint8_t* extra_version,
                               std::size_t extra_version_len, std::uint16_t* out_port) {
    if (working_directory) {
        auto text = text_of(working_directory, working_directory_len);
        if (!text) return std::unexpected(std::move(text).error());
        vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(
            *text);
    }
    if (log_level) {
        auto text = text_of(log_level, log_level_len);
        if (!text) return std::unexpected(std::move(text).error());
        vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_with_value(
            vizuzaror_base::ascii_lower(vizuzaror_base::trim_white_space(*text)));
    }
    if (extra_version) {
        auto text = text_of(extra_version, extra_version_len);
        if (!text) return std::unexpected(std::move(text).error());
        const auto versions = vudo_crash_collection::ContextSharedElementCrashExtraVersionInfo::
            once_cell_element_arc_with_value(*text);
        VIZ_LOG_INFO("extra version info: {}", versions->debug_text(true));
    }
    VIZ_LOG_INFO(
        "plugin_g_verez_addon_10_0_create_node_plugin_once success, log directory path set to: "
        "{}, library path: {}",
        vizuzaror_base::ConstValueDirectory::get_log_directory_path(),
        vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_directory_path());
    if (!out_port) return std::unexpected(VIZ_ERR("listening port null, not check online"));
    // The relay's own result is not passed on by its proxy: a port it did not write stays 0.
    *out_port = 0;
    const std::int32_t called =
        plugin_r_verez_relay_13_1_verez_vidoz_service_check_self_online(out_port);
    if (called != 0)
        return std::unexpected(
            VIZ_ERR("plugin_r_verez_relay_13_1_verez_vidoz_service_check_self_online error: " +
                    std::to_string(called)));
    if (*out_port == 0) return std::unexpected(VIZ_ERR("listening port not set"));
    VIZ_LOG_INFO("listening port: {}", *out_port);
    return {};
}

}  // namespace

VEREZ_ADDON_EXPORT std::int32_t plugin_g_verez_addon_10_0_create_node_plugin_once(
    const std::uint8_t* working_directory, std::size_t working_directory_len,
    const std::uint8_t* log_level, std::size_t log_level_len, const std::uint8_t* extra_version,
    std::size_t extra_version_len, std::uint16_t* out_port) {
    constexpr vudo_base::EntryBody entry(
        "plugin_g_verez_addon_10_0_create_node_plugin_once error: ");
    return entry.guarded([&] {
        CrateResult<void> done;
        try {
            done = create_steps(working_directory, working_directory_len, log_level, log_level_len,
                                extra_version, extra_version_len, out_port);
        } catch (const std::exception& caught) {
            done = std::unexpected(VIZ_ERR(std::string("exception: ") + caught.what()));
        }
        // Crash capture is armed after a success and after a failure alike; its failure is the
        // one reported.
        auto armed = arm_crash_capture();
        if (!armed) done = std::unexpected(std::move(armed).error());
        return done ? 0 : entry.failed(done.error());
    });
}
