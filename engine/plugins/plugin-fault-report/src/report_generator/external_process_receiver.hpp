#pragma once
// The crash-context entry's work: the report of whatever hand-off the process's "crash-passer"
// setting holds now, run as a task of this library's runtime while the caller waits.

#include "vizuzaror_base/errors/crate_error.hpp"

namespace fault_report {

struct ExternalProcessReceiver {
    // Blocks until the report has ended; its result. The scope "report_event_from_global_var"
    // logs how long it took.
    static vizuzaror_base::CrateResult<void> external_process_input_context_or_from_global();
};

}  // namespace fault_report
