#pragma once
// The three steps through which the report generator drives the report client: start (with the
// attachment), event and close. Each is a replaceable callable in one process-wide registry
// object; the defaults reach this plug-in's own group-20 entries through the loader, as any
// other library would, and take the entries' own answers.

#include <functional>
#include <memory>
#include <string_view>

#include "report_steps/sentry_struct_event.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"

namespace fault_report {

struct SentryClosureStart {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_closure::SentryClosureStart";
    std::function<vizuzaror_base::CrateResult<void>(const SentryStructFilePath&)> call;
};

struct SentryClosureEvent {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_closure::SentryClosureEvent";
    std::function<vizuzaror_base::CrateResult<void>(const SentryStructEvent&)> call;
};

struct SentryClosureClose {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_closure::SentryClosureClose";
    std::function<vizuzaror_base::CrateResult<void>(const SentryStructNone&)> call;
};

struct SentryClosure {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_closure::SentryClosure";

    vizuzaror_base::ObjectPointerWrapper<const SentryClosureStart> m_start_closure;
    vizuzaror_base::ObjectPointerWrapper<const SentryClosureEvent> m_event_closure;
    vizuzaror_base::ObjectPointerWrapper<const SentryClosureClose> m_close_closure;

    // The registry object, made with the default steps on first use.
    static std::shared_ptr<SentryClosure> once_cell_arc_default_self_sync();

    // Start: the entry's non-zero answer is "sentry start result error: " and the answer.
    static vizuzaror_base::CrateResult<void> start_closure_call(std::string_view path);
    // Event: level, title as the logger, message; "sentry event result error: " and the answer.
    static vizuzaror_base::CrateResult<void> event_closure_call(const SentryStructEvent& event);
    // Close after at most 15 s of flushing: "sentry close result error: ", the answer,
    // ", state: " and the record's debug text.
    static vizuzaror_base::CrateResult<void> close_closure_call(bool crash_event);
};

}  // namespace fault_report
