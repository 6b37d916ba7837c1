#pragma once
// The glue's own lines: each text goes to this library's log file through the plug-in's log
// entry, at the level of the function's name.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" {
// (text, length, level): 1 error, 2 warn, 3 info, 4 debug, 5 trace, any other value debug.
VUDO_PLUGIN_EXPORT void plugin_g_fault_report_29_0_print_log_with_level_integer(
    const std::uint8_t* text, std::size_t length, std::uint64_t level);
}

namespace fault_report {

struct SentryCustomLogger {
    static void print_log_sentry_string_trace(std::string_view text);
    static void print_log_sentry_string_debug(std::string_view text);
    static void print_log_sentry_string_info(std::string_view text);
    static void print_log_sentry_string_warn(std::string_view text);
    static void print_log_sentry_string_error(std::string_view text);
};

}  // namespace fault_report
