#include "vizuzaror_base/context_log_settings.hpp"

#include "vizuzaror_base/ascii_case.hpp"
#include "vizuzaror_base/base_string.hpp"
#include "vizuzaror_base/debug_format.hpp"

namespace vizuzaror_base {

std::optional<ContextSharedElementLogLevelFilter> ContextSharedElementLogLevelFilter::from_argument_value_string(
    std::string text) {
    const std::string lowered = ascii_lower(text);
    for (std::size_t i = 0; i < kLogLevelPrintedNames.size(); ++i) {
        if (lowered == kLogLevelPrintedNames[i]) {
            ContextSharedElementLogLevelFilter element;
            element.m_log_level_filter = static_cast<LogLevelFilter>(i);
            return element;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ContextSharedElementLogLevelFilter::help_information() {
    return {kLogLevelPrintedNames.begin(), kLogLevelPrintedNames.end()};
}

std::string ContextSharedElementLogLevelFilter::to_console_argument_value() const {
    return ascii_lower(BaseString0Method::s_p_0_drop_white(log_level_debug_name(m_log_level_filter)));
}

std::string ContextSharedElementLogLevelFilter::debug_text(bool pretty) const {
    return DebugStruct("ContextSharedElementLogLevelFilter", pretty)
        .field_raw("m_log_level_filter", log_level_debug_name(m_log_level_filter))
        .finish();
}

std::optional<ContextSharedElementConsoleLogEnabled>
ContextSharedElementConsoleLogEnabled::from_argument_value_string(std::string text) {
    // Trimming with s_p_0_drop_white is exact here: an accepted text has no inner white space.
    const std::string trimmed = BaseString0Method::s_p_0_drop_white(text);
    if (trimmed != "0" && trimmed != "1") return std::nullopt;
    ContextSharedElementConsoleLogEnabled element;
    element.m_console_log_enabled = trimmed == "1";
    return element;
}

std::vector<std::string> ContextSharedElementConsoleLogEnabled::help_information() { return {"0", "1"}; }

std::string ContextSharedElementConsoleLogEnabled::to_console_argument_value() const {
    return m_console_log_enabled ? "1" : "0";
}

std::string ContextSharedElementConsoleLogEnabled::debug_text(bool pretty) const {
    return DebugStruct("ContextSharedElementConsoleLogEnabled", pretty)
        .field("m_console_log_enabled", m_console_log_enabled)
        .finish();
}

}  // namespace vizuzaror_base
