#pragma once
// The text forms of an enum-valued setting. Each value has one name; a command-line value names
// a value by the whole text with ASCII letters folded to lower case (no trimming, no numbers),
// the help lists the names in their order, and printing gives the value's name. The setting keeps
// its own element type and members and hands the text work to this helper:
//   const EnumSetting<Value>& names() {
//       static const EnumSetting<Value> setting({{Value::A, "A"}, {Value::B, "B"}});
//       return setting;
//   }

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vizuzaror_base/values/ascii_case.hpp"

namespace vizuzaror_base {

template <class Value>
struct EnumSettingName {
    Value value;
    std::string_view name;
};

template <class Value>
class EnumSetting {
  public:
    explicit EnumSetting(std::vector<EnumSettingName<Value>> names) : m_names(std::move(names)) {}

    // The value whose name equals the whole text, ASCII case ignored; the first one that does.
    std::optional<Value> from_text(std::string_view text) const {
        for (const auto& entry : m_names)
            if (ascii_lower_equal(entry.name, text)) return entry.value;
        return std::nullopt;
    }

    // The names, in the order they are tried.
    std::vector<std::string> help_information() const {
        std::vector<std::string> names;
        names.reserve(m_names.size());
        for (const auto& entry : m_names) names.emplace_back(entry.name);
        return names;
    }

    // The value's name; empty for a value that has none.
    std::string_view name(Value value) const {
        for (const auto& entry : m_names)
            if (entry.value == value) return entry.name;
        return {};
    }

  private:
    std::vector<EnumSettingName<Value>> m_names;
};

}  // namespace vizuzaror_base
