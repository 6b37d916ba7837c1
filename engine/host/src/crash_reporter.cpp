// Whether this process is the crash reporter of another engine-host process: its "crash-passer"
// setting holds a crash rather than a log directory. A log directory, this process's own default
// or one given on the command line, makes an ordinary run that takes its role; such records are
// reported by the single-instance plug-in inside the process that finds them.

#include "engine_host_exports.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_crash_collection/crash_passer_setting.hpp"

extern "C" bool binary_g_engine_host_20_0_crash_reporter() {
    const auto setting = vudo_crash_collection::once_cell_crash_passer_setting();
    auto record = setting->m_sentry_context_file_path_wrapper.object();
    if (!record) {
        VIZ_LOG_ERROR("{}", record.error().detailed());
        return false;
    }
    return (*record)->m_sentry_context_info.crash_content() != nullptr;
}
