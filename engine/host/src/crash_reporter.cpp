// Whether this process is a reporter run: it was started with a readable "crash-passer"
// argument, whichever record that carries (a crash of another process, or a log directory to
// report from the command line). Without the argument the setting holds this process's own
// default record, and an unreadable argument is logged when the setting is resolved: both make
// an ordinary run.

#include "engine_host_exports.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_crash_collection/crash_passer_setting.hpp"

extern "C" bool binary_g_engine_host_20_0_crash_reporter() {
    using vudo_crash_collection::ContextSharedElementCrashPasserStruct;
    const auto setting = vudo_crash_collection::once_cell_crash_passer_setting();
    auto record = setting->m_sentry_context_file_path_wrapper.object();
    if (!record) {
        VIZ_LOG_ERROR("{}", record.error().detailed());
        return false;
    }
    const auto argument = vizuzaror_base::ProgramInput::filter_from_input_prefix(
        ContextSharedElementCrashPasserStruct::kConsoleKey);
    return argument &&
           ContextSharedElementCrashPasserStruct::from_custom_argument_value_string(*argument)
               .has_value();
}
