// A recording double of the report plug-in: its crash-context entry appends the process's
// crash-passer setting, as the caller has just set it, to the file named by
// SOLE_LAUNCH_REPORT_RECORD (one JSON text and a line "--- reported" per call) and answers 0.
// Without the variable it only answers 0.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_crash_collection/crash_passer_setting.hpp"

VUDO_DECLARE_PLUGIN(fault_report)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_fault_report_10_0_process_external_crash_context
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_NO_ARGUMENTS) {
    const char* record = std::getenv("SOLE_LAUNCH_REPORT_RECORD");
    if (!record) return 0;
    const auto text = vudo_crash_collection::once_cell_crash_passer_setting()->pretty_string();
    const auto written = vizuzaror_base::FileOperatorNative::append_to_file_result(
        record, (text ? *text : text.error().detailed()) + "\n--- reported\n");
    return written ? 0 : -1;
}
