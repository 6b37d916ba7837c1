#pragma once
// The text forms of a map-valued setting: one command-line value "k:v;k:v" (items split at ";"
// or ",", key and value at ":") read into the element's map member, printed back the same way,
// and the element's debug text with that one field. The setting keeps its own element type and
// member names:
//   using Form = MapSetting<ContextSharedElementX, &ContextSharedElementX::m_map>;
//   ... Form::from_text(text), Form::to_text(*this), Form::debug_text(*this, "m_map", pretty)

#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/settings/console_split_map.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

template <class Element, ConsoleSplitMap Element::*kMember>
struct MapSetting {
    // The element whose map is read from the text, or why the text is not a map.
    static CrateResult<Element> from_text(std::string_view text) {
        auto map = TraitConsoleSplitMap::from_console_split_argument_value(text);
        if (!map) return std::unexpected(std::move(map).error());
        Element element;
        element.*kMember = *std::move(map);
        return element;
    }

    static std::string to_text(const Element& element) {
        return TraitConsoleSplitMap::to_console_split_argument_value(element.*kMember);
    }

    // "Name { member: {...} }" with the last component of the element's full type name.
    static std::string debug_text(const Element& element, std::string_view member, bool pretty) {
        std::string_view name = Element::kFullTypeName;
        if (const auto cut = name.rfind("::"); cut != std::string_view::npos)
            name.remove_prefix(cut + 2);
        return DebugStruct(name, pretty).field(member, element.*kMember).finish();
    }
};

}  // namespace vizuzaror_base
