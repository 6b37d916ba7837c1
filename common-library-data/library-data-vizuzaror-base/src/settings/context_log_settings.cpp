#include "vizuzaror_base/settings/context_log_settings.hpp"

#include "vizuzaror_base/settings/enum_setting.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

namespace {

// The levels by their printed names, in level order.
const EnumSetting<LogLevelFilter>& log_level_names() {
    static const EnumSetting<LogLevelFilter> setting([] {
        std::vector<EnumSettingName<LogLevelFilter>> names;
        for (std::size_t i = 0; i < kLogLevelPrintedNames.size(); ++i)
            names.push_back({static_cast<LogLevelFilter>(i), kLogLevelPrintedNames[i]});
        return names;
    }());
    return setting;
}

}  // namespace

std::optional<ContextSharedElementLogLevelFilter>
ContextSharedElementLogLevelFilter::from_argument_value_string(std::string text) {
    const auto level = log_level_names().from_text(text);
    if (!level) return std::nullopt;
    ContextSharedElementLogLevelFilter element;
    element.m_log_level_filter = *level;
    return element;
}

std::vector<std::string> ContextSharedElementLogLevelFilter::help_information() {
    return log_level_names().help_information();
}

std::string ContextSharedElementLogLevelFilter::to_console_argument_value() const {
    return std::string(log_level_names().name(m_log_level_filter));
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

std::vector<std::string> ContextSharedElementConsoleLogEnabled::help_information() {
    return {"0", "1"};
}

std::string ContextSharedElementConsoleLogEnabled::to_console_argument_value() const {
    return m_console_log_enabled ? "1" : "0";
}

std::string ContextSharedElementConsoleLogEnabled::debug_text(bool pretty) const {
    return DebugStruct("ContextSharedElementConsoleLogEnabled", pretty)
        .field("m_console_log_enabled", m_console_log_enabled)
        .finish();
}

namespace {

std::string default_suffix() {
    auto date = CrossedTimeString::current_time_local_or_utc().to_time_string_year_month_day();
    if (date) return *date;
    ConsoleWriter::log_message_to_console(
        std::move(date)
            .error()
            .str_back(VIZ_POS_MSG(std::string("default time log suffix error")))
            .detailed() +
        "\n");
    return {};
}

}  // namespace

ContextSharedElementLogDirectorySuffix::ContextSharedElementLogDirectorySuffix()
    : ContextSharedElementLogDirectorySuffix(default_suffix()) {}

ContextSharedElementLogDirectorySuffix::ContextSharedElementLogDirectorySuffix(std::string suffix) {
    m_log_directory_suffix->swap_object(std::make_shared<const std::string>(std::move(suffix)));
}

bool ContextSharedElementLogDirectorySuffix::stays_inside(std::string_view suffix) {
    const std::string normal = BaseString0Method::s_p_1_std_path(trim_white_space(suffix));
    if (normal.starts_with('/')) return false;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= normal.size(); ++at) {
        if (at != normal.size() && normal[at] != '/') continue;
        if (trim_white_space(std::string_view(normal).substr(start, at - start)) == "..")
            return false;
        start = at + 1;
    }
    return true;
}

std::optional<ContextSharedElementLogDirectorySuffix>
ContextSharedElementLogDirectorySuffix::from_argument_value_string(std::string text) {
    if (!stays_inside(text)) {
        ConsoleWriter::log_message_to_console(
            VIZ_POS_MSG("log directory suffix refused, it leaves the log directory: " + text));
        return std::nullopt;
    }
    return ContextSharedElementLogDirectorySuffix(std::move(text));
}

std::string ContextSharedElementLogDirectorySuffix::to_console_argument_value() const {
    auto text = m_log_directory_suffix->object();
    if (text) return **text;
    ConsoleWriter::log_message_to_console(
        "ContextSharedElementLogDirectorySuffix to value error: " + text.error().detailed());
    return {};
}

void ContextSharedElementLogDirectorySuffix::set_log_directory_suffix(std::string_view text) const {
    if (!stays_inside(text)) {
        ConsoleWriter::log_message_to_console(VIZ_POS_MSG(
            "log directory suffix refused, it leaves the log directory: " + std::string(text)));
        return;
    }
    m_log_directory_suffix->swap_object(std::make_shared<const std::string>(text));
    m_suffix_replacements->fetch_add(1, std::memory_order_release);
}

std::string ContextSharedElementLogDirectorySuffix::debug_text(bool pretty) const {
    return DebugStruct("ContextSharedElementLogDirectorySuffix", pretty)
        .field_raw("m_log_directory_suffix", DebugStruct("ObjectPointerWrapper", pretty)
                                                 .field("object", to_console_argument_value())
                                                 .finish())
        .finish();
}

}  // namespace vizuzaror_base
