// Arming crash capture, and the crash that feature LiveServiceMustCrash asks for.

#include "crab_base/context_shared_enum_collection.hpp"
#include "engine_host_exports.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_crash_collection/crash_catcher_center.hpp"

namespace {

// What the crash action of this process needs: where dumps and crash records go, and the
// reporter's command line (the inherited settings and this process's own arguments).
vudo_crash_collection::CrashArmSettings crash_arm_settings() {
    vudo_crash_collection::CrashArmSettings settings;
    settings.log_directory = vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    settings.log_file_path = vudo_crash_collection::CrashArmSettings::process_log_file_path();
    settings.reporter.inherited_arguments =
        crab_base::ContextSharedEnumCollectionMethod::default_element_argument_vector();
    settings.reporter.process_arguments =
        vizuzaror_base::ProgramInput::input_argument_string_vector();
    settings.versions = vudo_crash_collection::crash_version_info_of_process();
    return settings;
}

}  // namespace

extern "C" std::int32_t binary_g_engine_host_10_6_initialize_crash_handler() {
    auto armed =
        vudo_crash_collection::CrashCatcherCenterBoth::once_cell_arc_default_both_self_sync_once(
            crash_arm_settings());
    if (armed) return 0;
    VIZ_LOG_ERROR("binary_g_engine_host_10_6_initialize_crash_handler error: {}",
                  armed.error().detailed());
    return -1;
}

extern "C" std::int32_t binary_g_engine_host_10_7_must_crash() {
    return plugin_r_command_hub_10_7_must_crash();
}
