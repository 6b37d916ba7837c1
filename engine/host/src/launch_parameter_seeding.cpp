#include "launch_parameter_seeding.hpp"

#include <array>

#include "vizuzaror_base/settings/console_split_map.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"

namespace engine_host {

using vizuzaror_base::ContextSharedElementConsoleLogEnabled;
using vizuzaror_base::ContextSharedElementLogDirectorySuffix;
using vizuzaror_base::ContextSharedElementLogLevelFilter;
using vizuzaror_base::ContextSharedElementRootDirectoryPath;

std::string_view log_level_seed_name(std::int32_t level) {
    static constexpr std::array<std::string_view, 6> kNames = {"Off",  "Error", "Warn",
                                                               "Info", "Debug", "Trace"};
    if (level < 1 || level > static_cast<std::int32_t>(kNames.size())) return "Debug";
    return kNames[static_cast<std::size_t>(level - 1)];
}

void seed_settings_from_launch_parameter(
    const vudo_proto_helpers::ServiceParameterRequest& source) {
    const auto& directories = source.directory_config;
    if (directories.service_rooting_directory_path)
        ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(
            *directories.service_rooting_directory_path);
    if (directories.log_directory_input_suffix)
        ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
            ->set_log_directory_suffix(*directories.log_directory_input_suffix);
    ContextSharedElementLogLevelFilter::once_cell_element_arc_with_value(
        log_level_seed_name(source.log_level_engine_live_info.log_level_field));
    if (!source.console_log_output)
        ContextSharedElementConsoleLogEnabled::once_cell_element_arc_with_value("0");
    // A key given twice keeps its later value.
    vizuzaror_base::ConsoleSplitMap pairs;
    for (const auto& pair : source.sentry_key_extra_value_vector)
        pairs.insert_or_assign(pair.sentry_extra_key, pair.sentry_extra_value);
    vudo_crash_collection::ContextSharedElementCrashProtoVersionInfo::
        once_cell_element_arc_with_value(
            vizuzaror_base::TraitConsoleSplitMap::to_console_split_argument_value(pairs));
}

}  // namespace engine_host
