#include "report_steps/sentry_struct_event.hpp"

#include "vizuzaror_base/values/debug_format.hpp"

namespace fault_report {

SentryStructFilePath SentryStructFilePath::from_file_path(std::string_view path) {
    return SentryStructFilePath{std::string(path)};
}

std::string SentryStructNone::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("SentryStructNone", pretty)
        .field("m_crash_event", m_crash_event)
        .finish();
}

}  // namespace fault_report
