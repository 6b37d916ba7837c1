#include "vudo_config_loader/toml_hook_system/toml_category_hook/toml_config_hook_loader.hpp"

#include "toml_mapping.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_config_loader {

namespace {

using toml_mapping::TableView;
using toml_mapping::TomlMapped;

TomlMapped<TomlConfigHookLoader> map_hook_document(const toml::table& document) {
    const TableView root(document, {});
    auto category = root.structure("m_hook_category", "TomlConfigHookLoaderCategory");
    if (!category) return std::unexpected(std::move(category).error());
    auto vidoz = category->structure("m_vidoz", "TomlConfigHookLoaderCategoryVidoz");
    if (!vidoz) return std::unexpected(std::move(vidoz).error());
    auto filter_name = vidoz->string_array_array("m_filter_name");
    if (!filter_name) return std::unexpected(std::move(filter_name).error());
    auto hook_map = vidoz->string_table("m_hook_map");
    if (!hook_map) return std::unexpected(std::move(hook_map).error());
    return TomlConfigHookLoader{
        TomlConfigHookLoaderCategory{{*std::move(filter_name), *std::move(hook_map)}}};
}

}  // namespace

vizuzaror_base::CrateResult<TomlConfigHookLoader> TomlConfigHookLoader::from_toml_text(
    std::string_view text) {
    return toml_mapping::read_document<TomlConfigHookLoader>(text, &map_hook_document, VIZ_POS());
}

std::string TomlConfigHookLoaderCategoryVidoz::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlConfigHookLoaderCategoryVidoz", pretty)
        .field("m_filter_name", m_filter_name)
        .field("m_hook_map", m_hook_map)
        .finish();
}

std::string TomlConfigHookLoaderCategory::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlConfigHookLoaderCategory", pretty)
        .field("m_vidoz", m_vidoz)
        .finish();
}

std::string TomlConfigHookLoader::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlConfigHookLoader", pretty)
        .field("m_hook_category", m_hook_category)
        .finish();
}

}  // namespace vudo_config_loader
