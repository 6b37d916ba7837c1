#pragma once
// The process-wide log settings that every library reads when it builds its logger.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"
#include "vizuzaror_base/settings/context_element.hpp"
#include "vizuzaror_base/settings/log_level.hpp"

namespace vizuzaror_base {

// The maximum log level ("log-level"); default Debug.
struct ContextSharedElementLogLevelFilter
    : TraitContextElementShared<ContextSharedElementLogLevelFilter> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_log_level_filter::"
        "ContextSharedElementLogLevelFilter";
    static constexpr std::string_view kConsoleKey = "log-level";

    LogLevelFilter m_log_level_filter = LogLevelFilter::Debug;

    static std::optional<ContextSharedElementLogLevelFilter> from_argument_value_string(
        std::string text);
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

    static std::optional<ContextSharedElementConsoleLogEnabled> from_argument_value_string(
        std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

// The sub-directory of the log directory used by this process ("log-directory-suffix"); default
// today's date. The text can be replaced while the element is shared.
struct ContextSharedElementLogDirectorySuffix
    : TraitContextElementShared<ContextSharedElementLogDirectorySuffix> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_log_directory_suffix::"
        "ContextSharedElementLogDirectorySuffix";
    static constexpr std::string_view kConsoleKey = "log-directory-suffix";

    std::shared_ptr<ObjectPointerWrapper<const std::string>> m_log_directory_suffix =
        std::make_shared<ObjectPointerWrapper<const std::string>>();
    // Counts the replacements of the suffix; shared by every copy of the element, so that a
    // holder of a path made from the suffix (the log file writer of each library) sees with one
    // load that it must make the path again.
    std::shared_ptr<std::atomic<std::uint64_t>> m_suffix_replacements =
        std::make_shared<std::atomic<std::uint64_t>>(0);

    ContextSharedElementLogDirectorySuffix();
    explicit ContextSharedElementLogDirectorySuffix(std::string suffix);

    // Any text that stays inside the log directory; ".." components and absolute paths are refused.
    static std::optional<ContextSharedElementLogDirectorySuffix> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string to_log_directory_suffix() const { return to_console_argument_value(); }
    // Replaces the suffix for every holder of the element; a suffix that would leave the log
    // directory is refused with a line on standard output.
    void set_log_directory_suffix(std::string_view text) const;
    std::string debug_text(bool pretty) const;

    // Whether the suffix keeps the log directory inside the work root's "log" directory.
    static bool stays_inside(std::string_view suffix);
};

}  // namespace vizuzaror_base
