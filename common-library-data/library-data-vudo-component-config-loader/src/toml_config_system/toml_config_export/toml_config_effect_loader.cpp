#include "vudo_config_loader/toml_config_system/toml_config_export/toml_config_effect_loader.hpp"

#include "toml_mapping.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_config_loader {

namespace {

using toml_mapping::TableView;
using toml_mapping::TomlMapped;

TomlMapped<TomlConfigEffectLoader> map_effect_document(const toml::table& document) {
    const TableView root(document, {});
    auto effect = root.structure("m_effect", "TomlEffectStruct");
    if (!effect) return std::unexpected(std::move(effect).error());
    auto face_u = effect->structure("m_face_u", "TomlEffectFaceUConfigStruct");
    if (!face_u) return std::unexpected(std::move(face_u).error());
    auto level = face_u->string("m_log_level");
    if (!level) return std::unexpected(std::move(level).error());
    return TomlConfigEffectLoader{TomlEffectStruct{{*std::move(level)}}};
}

}  // namespace

vizuzaror_base::CrateResult<TomlConfigEffectLoader> TomlConfigEffectLoader::from_toml_text(
    std::string_view text) {
    return toml_mapping::read_document<TomlConfigEffectLoader>(text, &map_effect_document,
                                                               VIZ_POS());
}

std::string TomlEffectFaceUConfigStruct::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlEffectFaceUConfigStruct", pretty)
        .field("m_log_level", m_log_level)
        .finish();
}

std::string TomlEffectStruct::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlEffectStruct", pretty)
        .field("m_face_u", m_face_u)
        .finish();
}

std::string TomlConfigEffectLoader::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("TomlConfigEffectLoader", pretty)
        .field("m_effect", m_effect)
        .finish();
}

}  // namespace vudo_config_loader
