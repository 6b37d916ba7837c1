#include "ipc_addon/proxies/old_interface_forward.hpp"

#include "ipc_addon/shared_memory/limited_error_log.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace ipc_addon {

namespace {

void record_limited(std::string text) {
    vizuzaror_base::BaseLogBuilder::check_log_init();
    if (auto logged = log_error_limited(std::move(text)); !logged)
        VIZ_LOG_ERROR("{}", logged.error().detailed());
}

}  // namespace

std::optional<vudo_base::PluginLibrary> old_interface_library(std::string_view library_name,
                                                              std::string_view export_name) {
    auto library = vudo_base::PluginLibrary::once_cell_library_with_arch(
        vizuzaror_base::trim_white_space(library_name), vizuzaror_base::kTargetTriple,
        vudo_base::ExecutableDirectoryLoadPolicy{&record_limited});
    if (library) return *std::move(library);
    old_interface_failed(export_name, library.error());
    return std::nullopt;
}

void old_interface_failed(std::string_view export_name, const vizuzaror_base::CrateError& error) {
    record_limited(std::string(export_name) + " error: " + error.detailed());
}

}  // namespace ipc_addon
