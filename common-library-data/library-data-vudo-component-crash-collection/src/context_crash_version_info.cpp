#include "vudo_crash_collection/context_crash_version_info.hpp"

#include "vizuzaror_base/console_split_map.hpp"
#include "vizuzaror_base/debug_format.hpp"
#include "vudo_crash_collection/crash_log.hpp"

namespace vudo_crash_collection {

using vizuzaror_base::TraitConsoleSplitMap;

namespace {

// The map of the value; an unreadable value is logged when asked to, and gives none.
std::optional<VersionMap> read_version_map(std::string_view text, bool log_failure) {
    auto map = TraitConsoleSplitMap::from_console_split_argument_value(text);
    if (map) return *std::move(map);
    if (log_failure) crash_log(CrashLogLevel::kError, map.error().detailed());
    return std::nullopt;
}

std::string map_debug_text(std::string_view name, std::string_view member, const VersionMap& map,
                           bool pretty) {
    return vizuzaror_base::DebugStruct(name, pretty).field(member, map).finish();
}

}  // namespace

std::optional<ContextSharedElementCrashExtraVersionInfo>
ContextSharedElementCrashExtraVersionInfo::from_argument_value_string(std::string text) {
    auto map = read_version_map(text, true);
    if (!map) return std::nullopt;
    ContextSharedElementCrashExtraVersionInfo element;
    element.m_extra_version_info = std::move(*map);
    return element;
}

std::string ContextSharedElementCrashExtraVersionInfo::to_console_argument_value() const {
    return TraitConsoleSplitMap::to_console_split_argument_value(m_extra_version_info);
}

std::string ContextSharedElementCrashExtraVersionInfo::debug_text(bool pretty) const {
    return map_debug_text("ContextSharedElementCrashExtraVersionInfo", "m_extra_version_info",
                          m_extra_version_info, pretty);
}

std::optional<ContextSharedElementCrashProtoVersionInfo>
ContextSharedElementCrashProtoVersionInfo::from_argument_value_string(std::string text) {
    auto map = read_version_map(text, false);
    if (!map) return std::nullopt;
    ContextSharedElementCrashProtoVersionInfo element;
    element.m_extra_proto_version_info = std::move(*map);
    return element;
}

std::string ContextSharedElementCrashProtoVersionInfo::to_console_argument_value() const {
    return TraitConsoleSplitMap::to_console_split_argument_value(m_extra_proto_version_info);
}

std::string ContextSharedElementCrashProtoVersionInfo::debug_text(bool pretty) const {
    return map_debug_text("ContextSharedElementCrashProtoVersionInfo", "m_extra_proto_version_info",
                          m_extra_proto_version_info, pretty);
}

std::optional<ContextSharedElementCrashConsoleSentryKeyValue>
ContextSharedElementCrashConsoleSentryKeyValue::from_argument_value_string(std::string text) {
    auto map = read_version_map(text, true);
    if (!map) return std::nullopt;
    ContextSharedElementCrashConsoleSentryKeyValue element;
    element.m_extra_console_sentry_key_value_info = std::move(*map);
    return element;
}

std::string ContextSharedElementCrashConsoleSentryKeyValue::to_console_argument_value() const {
    return TraitConsoleSplitMap::to_console_split_argument_value(
        m_extra_console_sentry_key_value_info);
}

std::string ContextSharedElementCrashConsoleSentryKeyValue::debug_text(bool pretty) const {
    return map_debug_text("ContextSharedElementCrashConsoleSentryKeyValue",
                          "m_extra_console_sentry_key_value_info",
                          m_extra_console_sentry_key_value_info, pretty);
}

CrashVersionInfo crash_version_info_of_process() {
    return CrashVersionInfo{
        ContextSharedElementCrashExtraVersionInfo::once_cell_element_arc_default()
            ->m_extra_version_info,
        ContextSharedElementCrashProtoVersionInfo::once_cell_element_arc_default()
            ->m_extra_proto_version_info,
        ContextSharedElementCrashConsoleSentryKeyValue::once_cell_element_arc_default()
            ->m_extra_console_sentry_key_value_info};
}

}  // namespace vudo_crash_collection
