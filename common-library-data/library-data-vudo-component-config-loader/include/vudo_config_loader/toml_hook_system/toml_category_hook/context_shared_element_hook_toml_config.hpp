#pragma once
// The hook TOML file as a setting. No shipped component asks for it; its loads read the file
// anew on every call.

#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/settings/context_element.hpp"
#include "vudo_config_loader/toml_hook_system/toml_category_hook/toml_config_hook_loader.hpp"

namespace vudo_config_loader {

struct ContextSharedElementHookTomlConfig
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementHookTomlConfig> {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_config_loader::common::orrin_shared_vudo_component_config_loader::"
        "toml_hook_system::toml_category_hook::context_shared_element_hook_toml_config::"
        "ContextSharedElementHookTomlConfig";
    static constexpr std::string_view kConsoleKey = "hook-toml-config-path";
    static constexpr std::string_view kDefaultFileName = "hook-config.toml";

    // Empty list, empty map in the default value.
    TomlConfigHookLoader m_toml_hook_content;
    // The path the content was read from, as it was given.
    std::optional<std::string> m_toml_hook_path;

    // The file at exactly that path; the read error unchanged, or the loader's error.
    static vizuzaror_base::CrateResult<ContextSharedElementHookTomlConfig> from_config_file_path(
        std::string_view path);
    // "hook-config.toml" in the running executable's directory.
    static vizuzaror_base::CrateResult<ContextSharedElementHookTomlConfig>
    from_default_config_file();
    // The default file, or after an error record the default value.
    static ContextSharedElementHookTomlConfig default_config();

    // The canonicalised path's file, or nothing after an error record.
    static std::optional<ContextSharedElementHookTomlConfig> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_config_loader
