/*
 * Forwards the glue's lines to the plug-in's log entry, with one fixed number for each severity.
 */
#include "sentry_glue/sentry_custom_logger.hpp"

#include "vudo_base/logger_export.hpp"

VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(plugin_g_fault_report_29_0_print_log_with_level_integer)

namespace fault_report {

namespace {

// These numbers run against the capture levels: 5 is trace here but fatal in
// convert_to_sentry_level_t, so a level must not be passed from one scale to the other.
void print(std::string_view text, std::uint64_t level) {
    plugin_g_fault_report_29_0_print_log_with_level_integer(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level);
}

}  // namespace

void SentryCustomLogger::print_log_sentry_string_trace(std::string_view text) { print(text, 5); }
void SentryCustomLogger::print_log_sentry_string_debug(std::string_view text) { print(text, 4); }
void SentryCustomLogger::print_log_sentry_string_info(std::string_view text) { print(text, 3); }
void SentryCustomLogger::print_log_sentry_string_warn(std::string_view text) { print(text, 2); }
void SentryCustomLogger::print_log_sentry_string_error(std::string_view text) { print(text, 1); }

}  // namespace fault_report
