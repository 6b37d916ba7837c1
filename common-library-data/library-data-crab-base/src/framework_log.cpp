#include "crab_base/framework_log.hpp"

#include <string>

#include "vizuzaror_base/base_log_builder.hpp"
#include "vizuzaror_base/context_log_settings.hpp"
#include "vizuzaror_base/crate_error.hpp"

namespace crab_base {

using vizuzaror_base::LogLevelFilter;

bool framework_log_enabled(LogLevelFilter level) {
    if (level == LogLevelFilter::Off) return false;
    const LogLevelFilter max =
        vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_default()
            ->m_log_level_filter;
    return static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(max);
}

void framework_log(LogLevelFilter level, std::string_view target, std::string_view file,
                   std::uint32_t line, std::string_view message) {
    if (!framework_log_enabled(level)) return;
    // The library's log file takes these records once the log facade is in place.
    vizuzaror_base::BaseLogBuilder::log_message_to_console(
        "[" + std::string(vizuzaror_base::log_level_debug_name(level)) + "] " +
        std::string(target) + " " + vizuzaror_base::position_text(file, line) + ", " +
        std::string(message));
}

void framework_log_both_file_console(std::string_view text) {
    vizuzaror_base::BaseLogBuilder::log_message_to_console(text);
}

}  // namespace crab_base
