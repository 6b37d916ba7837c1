#pragma once
// The client TOML file named by "--toml-config-path=<path>", read once per process into its two
// halves, each judged on its own: the report half (DSN and tags) and the effect half. A file
// that cannot be read, parsed or mapped leaves a half absent after an error record; nothing
// fails the process. Without the argument both halves are absent.

#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/context_element.hpp"
#include "vudo_config_loader/toml_config_system/toml_config_export/toml_config_effect_loader.hpp"
#include "vudo_config_loader/toml_config_system/toml_config_export/toml_config_sentry_loader.hpp"

namespace vudo_config_loader {

struct ContextSharedElementClientTomlConfig
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementClientTomlConfig> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_config_loader::common::orrin_shared_vudo_component_config_loader::"
        "toml_config_system::toml_config_export::context_shared_element_client_toml_config::"
        "ContextSharedElementClientTomlConfig";
    static constexpr std::string_view kConsoleKey = "toml-config-path";

    // The canonical path of the file read.
    std::optional<std::string> m_toml_config_path;
    std::optional<TomlConfigSentryLoader> m_toml_config_sentry_content;
    std::optional<TomlConfigEffectLoader> m_toml_config_effect_content;

    // Always a setting: the path canonicalised (its standard form when that fails) and the
    // halves that could be read.
    static std::optional<ContextSharedElementClientTomlConfig> from_argument_value_string(
        std::string text);
    // The stored path canonicalised again; an empty text through the same step without one.
    std::string to_console_argument_value() const;
    // The DSN's key shows as "<redacted>".
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_config_loader
