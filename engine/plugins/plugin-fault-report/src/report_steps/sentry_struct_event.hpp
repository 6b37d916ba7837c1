#pragma once
// The records that the report generator hands to the report steps: the event to send, the
// file to attach and the close's crash flag.

#include <cstdint>
#include <string>
#include <string_view>

namespace fault_report {

// One message event: its source (the logger name), its text and its level as the capture entry
// takes it (2 for a log report, 5 for a dump report).
struct SentryStructEvent {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_struct_event::SentryStructEvent";

    std::string m_title;
    std::string m_message;
    std::uint64_t m_level = 0;

    // Title: this library's file name (the executable's outside a library), "-" and the kind;
    // message: the kind, "-", the name, "\n\n", the content and "\n".
    static SentryStructEvent from_title_time_content(std::string_view name, std::uint64_t level,
                                                     std::string_view kind,
                                                     std::string_view content);
};

// The attachment of the report client's start.
struct SentryStructFilePath {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_struct_event::SentryStructFilePath";
    static constexpr std::string_view kSourcePath =
        "engine/plugins/plugin-fault-report/src/report_steps/sentry_struct_event.hpp:1";

    std::string m_file_path;

    static SentryStructFilePath from_file_path(std::string_view path);
};

// The close's argument: whether the report is a crash's, whose session ends as crashed.
struct SentryStructNone {
    static constexpr std::string_view kFullTypeName =
        "plugin_fault_report::report_steps::sentry_struct_event::SentryStructNone";
    static constexpr std::string_view kSourcePath =
        "engine/plugins/plugin-fault-report/src/report_steps/sentry_struct_event.hpp:1";

    bool m_crash_event = false;

    // "SentryStructNone { m_crash_event: false }".
    std::string debug_text(bool pretty) const;
};

}  // namespace fault_report
