// Arming crash capture, and the crash that feature LiveServiceMustCrash asks for.

#include "engine_host_exports.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_crash_collection/crash_catcher_center.hpp"

extern "C" std::int32_t binary_g_engine_host_10_6_initialize_crash_handler() {
    auto armed =
        vudo_crash_collection::CrashCatcherCenterBoth::once_cell_arc_default_both_self_sync_once(
            vudo_crash_collection::CrashArmSettings::of_this_process());
    if (armed) return 0;
    VIZ_LOG_ERROR("binary_g_engine_host_10_6_initialize_crash_handler error: {}",
                  armed.error().detailed());
    return -1;
}

extern "C" std::int32_t binary_g_engine_host_10_7_must_crash() {
    return plugin_r_command_hub_10_7_must_crash();
}
