#pragma once
// The crash hand-off record: what a report is to contain (one crash, or a log directory to
// pack) and where it goes. Between processes it travels as the "crash-passer" argument: the
// record as pretty JSON (four-space indent), written as upper-case hexadecimal.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"
#include "vudo_crash_collection/extern_crash_struct.hpp"

namespace vudo_crash_collection {

enum class CrashReportDsnInfoEnum : std::uint8_t { BuiltInDefaultDsn = 0, TomlConfiguredDsn = 1 };
std::string_view dsn_name(CrashReportDsnInfoEnum kind);
// [BuiltInDefaultDsn, TomlConfiguredDsn].
std::vector<CrashReportDsnInfoEnum> default_dsn_enum_vector();

// Ordered by byte-wise key comparison.
using VersionMap = std::map<std::string, std::string>;

// The build facts of the library that wrote a record.
struct NativeBuildTargetInfo {
    std::string compiled_time_stamp_from_binary;
    std::string compiled_target_string;
    friend bool operator==(const NativeBuildTargetInfo&, const NativeBuildTargetInfo&) = default;
    // The library's compile stamp (`CompiledInfo`, local time at +08:00) and target triple.
    static NativeBuildTargetInfo from_compiled_build_info();
};

// The three key/value settings that travel with every crash report.
struct CrashVersionInfo {
    VersionMap m_extra_version_info;                   // "extra-version-info"
    VersionMap m_extra_proto_version_info;             // "extra-proto-sentry-info"
    VersionMap m_extra_console_sentry_key_value_info;  // "sentry-key-value"
    // One map; a key in several maps takes the value of the later map in this order.
    VersionMap combined() const;
};

struct CrashPasserExtraInfo {
    NativeBuildTargetInfo m_naive_build_info;
    CrashReportDsnInfoEnum m_default_dsn = CrashReportDsnInfoEnum::BuiltInDefaultDsn;
    VersionMap m_extra_combined_version_info;
    friend bool operator==(const CrashPasserExtraInfo&, const CrashPasserExtraInfo&) = default;

    static CrashPasserExtraInfo from_dsn(CrashReportDsnInfoEnum kind,
                                         const CrashVersionInfo& versions,
                                         const NativeBuildTargetInfo& build);
};

struct PasserExtraInfoElementLogDirectoryPath {
    std::string m_target_log_directory_path;
};

struct PasserExtraInfoElementCrashContent {
    vizuzaror_base::ObjectPointerWrapper<const ExternCrashStructMacos> m_crash_context;
    std::optional<std::string> m_crash_file_disk_path;
    // A copy of the file path, or an empty-value error.
    vizuzaror_base::CrateResult<std::string> pick_dump_file_disk_path() const;
};

// What to report; copies share the element.
struct PasserExtraInfoEnum {
    std::variant<std::shared_ptr<const PasserExtraInfoElementLogDirectoryPath>,
                 std::shared_ptr<const PasserExtraInfoElementCrashContent>>
        element;

    static PasserExtraInfoEnum from_crash_info(std::string dump_file_path,
                                               ExternCrashStructMacos crash_context);
    static PasserExtraInfoEnum from_log_directory_path(std::string path);
    // The crash element, or nullptr for a log directory.
    const PasserExtraInfoElementCrashContent* crash_content() const;
    const PasserExtraInfoElementLogDirectoryPath* log_directory() const;
    // (directory to pack, base name of the pack).
    vizuzaror_base::CrateResult<std::pair<std::string, std::string>>
    pick_directory_disk_zip_name_path() const;
};

struct CrashPasserWrapper {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "crash_passer::CrashPasserWrapper";

    PasserExtraInfoEnum m_sentry_context_info;
    CrashPasserExtraInfo m_source_extra_info;

    // The record of a process that did not crash: its log directory, the built-in destination.
    static CrashPasserWrapper default_record(std::string log_directory,
                                             const CrashVersionInfo& versions,
                                             const NativeBuildTargetInfo& build);
};

// The "crash-passer" setting.
struct ContextSharedElementCrashPasserStruct {
    static constexpr std::string_view kConsoleKey = "crash-passer";
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_crash_collection::common::crossed_shared_crash_collection::"
        "crash_passer::ContextSharedElementCrashPasserStruct";

    vizuzaror_base::ObjectPointerWrapper<const CrashPasserWrapper>
        m_sentry_context_file_path_wrapper;

    // A setting whose new slot holds CrashPasserWrapper::default_record(...).
    static ContextSharedElementCrashPasserStruct default_setting(
        std::string log_directory, const CrashVersionInfo& versions,
        const NativeBuildTargetInfo& build);
    // A setting whose new slot holds the record.
    static ContextSharedElementCrashPasserStruct from_record(CrashPasserWrapper record);

    // The pretty JSON text of the setting.
    vizuzaror_base::CrateResult<std::string> pretty_string() const;
    // The JSON object of the setting, for records that embed it; an empty slot throws
    // vizuzaror_base::JsonMappingFailure, as the JSON mappings of the framework do.
    nlohmann::ordered_json to_json() const;
    // Reads the setting from a JSON value embedded in a record, into new slots.
    static vizuzaror_base::CrateResult<ContextSharedElementCrashPasserStruct> from_json(
        const nlohmann::ordered_json& json);
    // The argument value: the JSON text as upper-case hexadecimal.
    vizuzaror_base::CrateResult<std::string> to_custom_argument_value_string() const;
    // Reads an argument value into a setting with new slots; a crash context read back has
    // m_other_process set.
    static vizuzaror_base::CrateResult<ContextSharedElementCrashPasserStruct>
    from_custom_argument_value_string(std::string_view value);
    // The argument value; on failure the error is logged and the text is empty.
    std::string to_console_argument_value() const;
    // The setting read from an argument value; on failure the error is logged.
    static std::optional<ContextSharedElementCrashPasserStruct> from_argument_value_string(
        std::string_view value);
    // The short type name, a line break and the JSON text.
    vizuzaror_base::CrateResult<std::string> debug_text() const;
};

}  // namespace vudo_crash_collection
