#include "vudo_config_loader/toml_hook_system/toml_category_hook/context_shared_element_hook_toml_config.hpp"

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_config_loader {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;

CrateResult<ContextSharedElementHookTomlConfig>
ContextSharedElementHookTomlConfig::from_config_file_path(std::string_view path) {
    auto text = vizuzaror_base::FileSystem::from_file_result(path);
    if (!text) return std::unexpected(std::move(text).error());
    auto content = TomlConfigHookLoader::from_toml_text(*text);
    if (!content) return std::unexpected(std::move(content).error());
    ContextSharedElementHookTomlConfig config;
    config.m_toml_hook_content = *std::move(content);
    config.m_toml_hook_path = std::string(path);
    return config;
}

CrateResult<ContextSharedElementHookTomlConfig>
ContextSharedElementHookTomlConfig::from_default_config_file() {
    return from_config_file_path(BaseString0Method::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_current_exec_directory_path(), kDefaultFileName));
}

ContextSharedElementHookTomlConfig ContextSharedElementHookTomlConfig::default_config() {
    auto config = from_default_config_file();
    if (config) return *std::move(config);
    VIZ_LOG_ERROR("{}", config.error().detailed());
    return {};
}

std::optional<ContextSharedElementHookTomlConfig>
ContextSharedElementHookTomlConfig::from_argument_value_string(std::string text) {
    auto config = from_config_file_path(BaseString0Method::s_p_2_spread(text));
    if (config) return *std::move(config);
    VIZ_LOG_ERROR("{}", config.error().detailed());
    return std::nullopt;
}

std::string ContextSharedElementHookTomlConfig::to_console_argument_value() const {
    return BaseString0Method::s_p_2_spread(m_toml_hook_path.value_or(""));
}

std::string ContextSharedElementHookTomlConfig::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ContextSharedElementHookTomlConfig", pretty)
        .field("m_toml_hook_content", m_toml_hook_content)
        .field("m_toml_hook_path", m_toml_hook_path)
        .finish();
}

}  // namespace vudo_config_loader
