#pragma once
// The three key/value settings that travel with every crash and log report. Each is resolved
// once per process from its "--key=value" argument (items split at ";", key and value at ":"),
// else from the value the process offers when it resolves it, else the empty map.

#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/context_element.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace vudo_crash_collection {

// "extra-version-info"; an unreadable value is logged and gives none.
struct ContextSharedElementCrashExtraVersionInfo
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementCrashExtraVersionInfo> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "context_crash_version_info::ContextSharedElementCrashExtraVersionInfo";
    static constexpr std::string_view kConsoleKey = "extra-version-info";

    VersionMap m_extra_version_info;

    static std::optional<ContextSharedElementCrashExtraVersionInfo> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

// "extra-proto-sentry-info"; engine-host offers the key/value list of its launch parameter. An
// unreadable value gives none without a record.
struct ContextSharedElementCrashProtoVersionInfo
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementCrashProtoVersionInfo> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "context_crash_version_info::ContextSharedElementCrashProtoVersionInfo";
    static constexpr std::string_view kConsoleKey = "extra-proto-sentry-info";

    VersionMap m_extra_proto_version_info;

    static std::optional<ContextSharedElementCrashProtoVersionInfo> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

// "sentry-key-value"; an unreadable value is logged and gives none.
struct ContextSharedElementCrashConsoleSentryKeyValue
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementCrashConsoleSentryKeyValue> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "context_crash_version_info::ContextSharedElementCrashConsoleSentryKeyValue";
    static constexpr std::string_view kConsoleKey = "sentry-key-value";

    VersionMap m_extra_console_sentry_key_value_info;

    static std::optional<ContextSharedElementCrashConsoleSentryKeyValue> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

// The maps of this process's three settings, resolving each on first use.
CrashVersionInfo crash_version_info_of_process();

}  // namespace vudo_crash_collection
