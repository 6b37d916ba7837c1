#include "vudo_config_loader/toml_config_system/toml_config_export/context_shared_element_client_toml_config.hpp"

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_config_loader {

namespace {

// One half of the file: read anew, parsed and mapped by its loader; a failure is logged.
template <class Loader>
std::optional<Loader> load_half(const std::string& path) {
    auto text = vizuzaror_base::FileSystem::from_file_result(path);
    if (!text) {
        VIZ_LOG_ERROR("{}", text.error().detailed());
        return std::nullopt;
    }
    auto loaded = Loader::from_toml_text(*text);
    if (loaded) return *std::move(loaded);
    VIZ_LOG_ERROR("{}", loaded.error().detailed());
    return std::nullopt;
}

}  // namespace

std::optional<ContextSharedElementClientTomlConfig>
ContextSharedElementClientTomlConfig::from_argument_value_string(std::string text) {
    ContextSharedElementClientTomlConfig config;
    const std::string path = vizuzaror_base::BaseString0Method::s_p_2_spread(text);
    config.m_toml_config_sentry_content = load_half<TomlConfigSentryLoader>(path);
    config.m_toml_config_effect_content = load_half<TomlConfigEffectLoader>(path);
    config.m_toml_config_path = path;
    return config;
}

std::string ContextSharedElementClientTomlConfig::to_console_argument_value() const {
    return vizuzaror_base::BaseString0Method::s_p_2_spread(m_toml_config_path.value_or(""));
}

std::string ContextSharedElementClientTomlConfig::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ContextSharedElementClientTomlConfig", pretty)
        .field("m_toml_config_path", m_toml_config_path)
        .field("m_toml_config_sentry_content", m_toml_config_sentry_content)
        .field("m_toml_config_effect_content", m_toml_config_effect_content)
        .finish();
}

}  // namespace vudo_config_loader
