#pragma once
// The logging entries of glue code: forwarding functions that write a text as one record of this
// library's log at a fixed level, the three bodies that the deliverables' exported log entries
// call (level as a number, level as a name, throttled), and macros that define such entries.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace vudo_base {

struct LoggerExportStruct {
    static constexpr std::string_view kTarget =
        "crate_vudo_base::common::crossed_shared_vudo_base::crossed_logger_export::"
        "logger_export_struct";

    // One record of the level whose message is the text unchanged; the print functions of the
    // throttled printer.
    struct message_print_with_content_closure {
        static void log_error(const std::uint8_t* text, std::size_t length);
        static void log_warn(const std::uint8_t* text, std::size_t length);
        static void log_info(const std::uint8_t* text, std::size_t length);
        static void log_debug(const std::uint8_t* text, std::size_t length);
        static void log_trace(const std::uint8_t* text, std::size_t length);
    };
};

// Levels 1 error, 2 warn, 3 info, 4 debug, 5 trace; any other number logs at debug. A text that is
// not UTF-8 is not logged; an error record reports it instead.
void logger_export_10_0_print_log_with_level_integer(const std::uint8_t* text, std::size_t length,
                                                     std::uint64_t level);
// Level names "error", "warn", "info", "debug", "trace" in any ASCII letter case; any other name
// logs at debug.
void logger_export_10_1_print_log_with_level_string(const std::uint8_t* text, std::size_t length,
                                                    const std::uint8_t* level,
                                                    std::size_t level_length);
// Through the throttled printer, keyed by the print callback, which receives each summary.
void logger_export_12_0_print_log_limited_with_closure(const std::uint8_t* text, std::size_t length,
                                                       PrintTextFunction print);

}  // namespace vudo_base

// Define an exported log entry of a deliverable with one of the three bodies, for example
//   VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(plugin_g_trtc_adapter_29_0_print_log_with_level_integer)
#define VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(entry)                                    \
    extern "C" VUDO_PLUGIN_EXPORT void entry(const std::uint8_t* text, std::size_t length, \
                                             std::uint64_t level) {                        \
        ::vudo_base::logger_export_10_0_print_log_with_level_integer(text, length, level); \
    }
#define VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_STRING(entry)                                     \
    extern "C" VUDO_PLUGIN_EXPORT void entry(const std::uint8_t* text, std::size_t length, \
                                             const std::uint8_t* level,                    \
                                             std::size_t level_length) {                   \
        ::vudo_base::logger_export_10_1_print_log_with_level_string(text, length, level,   \
                                                                    level_length);         \
    }
#define VUDO_EXPORT_PRINT_LOG_LIMITED_WITH_CLOSURE(entry)                                    \
    extern "C" VUDO_PLUGIN_EXPORT void entry(const std::uint8_t* text, std::size_t length,   \
                                             ::vudo_base::PrintTextFunction print) {         \
        ::vudo_base::logger_export_12_0_print_log_limited_with_closure(text, length, print); \
    }
