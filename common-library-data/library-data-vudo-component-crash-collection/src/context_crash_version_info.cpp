#include "vudo_crash_collection/context_crash_version_info.hpp"

#include "vizuzaror_base/settings/map_setting.hpp"
#include "vudo_crash_collection/crash_log.hpp"

namespace vudo_crash_collection {

namespace {

using ExtraVersionInfo = ContextSharedElementCrashExtraVersionInfo;
using ProtoVersionInfo = ContextSharedElementCrashProtoVersionInfo;
using SentryKeyValue = ContextSharedElementCrashConsoleSentryKeyValue;
using ExtraVersionForm =
    vizuzaror_base::MapSetting<ExtraVersionInfo, &ExtraVersionInfo::m_extra_version_info>;
using ProtoVersionForm =
    vizuzaror_base::MapSetting<ProtoVersionInfo, &ProtoVersionInfo::m_extra_proto_version_info>;
using SentryKeyValueForm =
    vizuzaror_base::MapSetting<SentryKeyValue,
                               &SentryKeyValue::m_extra_console_sentry_key_value_info>;

// The element of a readable value; an unreadable value is logged when asked to, and gives none.
template <class Element>
std::optional<Element> read_or_none(vizuzaror_base::CrateResult<Element> read, bool log_failure) {
    if (read) return *std::move(read);
    if (log_failure) crash_log(CrashLogLevel::kError, read.error().detailed());
    return std::nullopt;
}

}  // namespace

std::optional<ExtraVersionInfo> ExtraVersionInfo::from_argument_value_string(std::string text) {
    return read_or_none(ExtraVersionForm::from_text(text), true);
}

std::string ExtraVersionInfo::to_console_argument_value() const {
    return ExtraVersionForm::to_text(*this);
}

std::string ExtraVersionInfo::debug_text(bool pretty) const {
    return ExtraVersionForm::debug_text(*this, "m_extra_version_info", pretty);
}

std::optional<ProtoVersionInfo> ProtoVersionInfo::from_argument_value_string(std::string text) {
    return read_or_none(ProtoVersionForm::from_text(text), false);
}

std::string ProtoVersionInfo::to_console_argument_value() const {
    return ProtoVersionForm::to_text(*this);
}

std::string ProtoVersionInfo::debug_text(bool pretty) const {
    return ProtoVersionForm::debug_text(*this, "m_extra_proto_version_info", pretty);
}

std::optional<SentryKeyValue> SentryKeyValue::from_argument_value_string(std::string text) {
    return read_or_none(SentryKeyValueForm::from_text(text), true);
}

std::string SentryKeyValue::to_console_argument_value() const {
    return SentryKeyValueForm::to_text(*this);
}

std::string SentryKeyValue::debug_text(bool pretty) const {
    return SentryKeyValueForm::debug_text(*this, "m_extra_console_sentry_key_value_info", pretty);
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
