#pragma once
// The hook TOML file "hook-config.toml":
//   [m_hook_category.m_vidoz]
//   m_filter_name = [["a", "b"], ["c"]]     groups of filter names, in the order written
//   [m_hook_category.m_vidoz.m_hook_map]    text to text
//   key = "value"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_config_loader {

struct TomlConfigHookLoaderCategoryVidoz {
    std::vector<std::vector<std::string>> m_filter_name;
    std::map<std::string, std::string> m_hook_map;
    std::string debug_text(bool pretty) const;
};

struct TomlConfigHookLoaderCategory {
    TomlConfigHookLoaderCategoryVidoz m_vidoz;
    std::string debug_text(bool pretty) const;
};

struct TomlConfigHookLoader {
    TomlConfigHookLoaderCategory m_hook_category;

    // The document's hook tables; a syntax or mapping error is one text: this loader's source
    // position, ", " and the TOML error's multi-line debug form.
    static vizuzaror_base::CrateResult<TomlConfigHookLoader> from_toml_text(std::string_view text);
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_config_loader
