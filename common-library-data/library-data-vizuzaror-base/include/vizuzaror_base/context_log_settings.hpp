#pragma once
// The process-wide log settings that every library reads when it builds its logger.

#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/context_element.hpp"
#include "vizuzaror_base/log_level.hpp"

namespace vizuzaror_base {

// The maximum log level ("log-level"); default Debug.
struct ContextSharedElementLogLevelFilter : TraitContextElementShared<ContextSharedElementLogLevelFilter> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_log_level_filter::ContextSharedElementLogLevelFilter";
    static constexpr std::string_view kConsoleKey = "log-level";

    LogLevelFilter m_log_level_filter = LogLevelFilter::Debug;

    static std::optional<ContextSharedElementLogLevelFilter> from_argument_value_string(std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

// Whether records are also printed on standard output ("console-log"); default enabled.
struct ContextSharedElementConsoleLogEnabled
    : TraitContextElementShared<ContextSharedElementConsoleLogEnabled> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_console_log_enabled::"
        "ContextSharedElementConsoleLogEnabled";
    static constexpr std::string_view kConsoleKey = "console-log";

    bool m_console_log_enabled = true;

    static std::optional<ContextSharedElementConsoleLogEnabled> from_argument_value_string(std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

}  // namespace vizuzaror_base
