/*
 * Builds the records for the report steps by copying the caller's views into owned strings, so a
 * record can outlive the texts it was made from.
 */
#include "report_steps/sentry_struct_event.hpp"

#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace fault_report {

SentryStructEvent SentryStructEvent::from_title_time_content(std::string_view name,
                                                             std::uint64_t level,
                                                             std::string_view kind,
                                                             std::string_view content) {
    // Kind "dump" and name "a.dmp" give "dump-a.dmp"; the title below has the kind last instead.
    const std::string head = std::string(kind) + "-" + std::string(name);
    const std::string source =
        vizuzaror_base::BaseString0Method::s_p_2_last_name(
            vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_path()) +
        "-" + std::string(kind);
    // Positional initialisation follows the member order title, message, level; exchanging the two
    // strings would still compile.
    return SentryStructEvent{source, head + "\n\n" + std::string(content) + "\n", level};
}

SentryStructFilePath SentryStructFilePath::from_file_path(std::string_view path) {
    return SentryStructFilePath{std::string(path)};
}

// The field name is literal text, so renaming the member leaves it behind.
std::string SentryStructNone::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("SentryStructNone", pretty)
        .field("m_crash_event", m_crash_event)
        .finish();
}

}  // namespace fault_report
