#pragma once
// The report of the crash hand-off that the process's "crash-passer" setting holds: the dump
// written when it is still missing, the directory to report (the log directory, or the dump's)
// copied into a private work directory and packed there, then the report client started with
// the archive attached, one event sent and the client closed. The work directory is removed
// however the report ends; the log directory and the dump are never touched.

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace fault_report {

struct SentryGenerator {
    static constexpr std::string_view kTarget =
        "plugin_fault_report::report_generator::sentry_generator";

    // Success once the close step has run; the first error otherwise.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> report_event_from_global_var();
};

}  // namespace fault_report
