#pragma once
// The effect half of the client TOML file, which the report plug-in keeps with the setting but
// does not read:
//   [m_effect.m_face_u]
//   m_log_level = "..."

#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_config_loader {

struct TomlEffectFaceUConfigStruct {
    std::string m_log_level;
    std::string debug_text(bool pretty) const;
};

struct TomlEffectStruct {
    TomlEffectFaceUConfigStruct m_face_u;
    std::string debug_text(bool pretty) const;
};

struct TomlConfigEffectLoader {
    TomlEffectStruct m_effect;

    // The document's effect half; errors as the report half's, at this loader's position.
    static vizuzaror_base::CrateResult<TomlConfigEffectLoader> from_toml_text(
        std::string_view text);
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_config_loader
