#pragma once
// Arming crash capture once per process. A crash then leaves a minidump in the log directory
// and starts the reporter twice (built-in destination, then the configured one) with the
// crash hand-off record, before the process dies with its signal.

#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_crash_collection/crash_passer.hpp"
#include "vudo_crash_collection/external_process_launcher.hpp"

namespace vudo_crash_collection {

// Everything the crash action needs, fixed when the handler is armed.
struct CrashArmSettings {
    // The process's log directory; created when missing. Dumps are written here.
    std::string log_directory;
    // The process's log file, where crash records go besides standard output.
    std::string log_file_path;
    // The reporter's inherited settings, this process's arguments and the wait deadline.
    ReporterLaunchSettings reporter;
    CrashVersionInfo versions;
    NativeBuildTargetInfo build = NativeBuildTargetInfo::from_compiled_build_info();

    // The log file of this library's logger: its log directory and its file name.
    static std::string process_log_file_path();
    // The settings of this process: its log directory and log file, the reporter's inherited
    // settings and this process's own arguments, and the version pairs of its settings.
    static CrashArmSettings of_this_process();
};

// The attached handler: while it lives, crash signals reach the crash action. Releasing it
// detaches the handler and puts the earlier signal actions back.
class AttachedCrashHandler;

struct CrashCatcherCenterNative {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "crash_catcher_center::CrashCatcherCenterNative";

    vizuzaror_base::CrateResult<std::shared_ptr<AttachedCrashHandler>> m_handler;

    // The registry entry, created with create_with_crash_action on first use.
    static std::shared_ptr<CrashCatcherCenterNative> once_cell_arc_default_self_sync(
        const CrashArmSettings& settings);
    // Attaches the handler with the crash action; a second attachment in a process fails.
    static vizuzaror_base::CrateResult<std::shared_ptr<AttachedCrashHandler>>
    create_with_crash_action(const CrashArmSettings& settings);
};

struct CrashCatcherCenterBoth {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "crash_catcher_center::CrashCatcherCenterBoth";

    // Arms crash capture on the first call of the process (later settings are ignored) and
    // reports the stored result on every call.
    static vizuzaror_base::CrateResult<void> once_cell_arc_default_both_self_sync_once(
        const CrashArmSettings& settings);
};

}  // namespace vudo_crash_collection
