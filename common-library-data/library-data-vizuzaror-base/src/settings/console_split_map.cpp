#include "vizuzaror_base/settings/console_split_map.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vizuzaror_base {

CrateResult<ConsoleSplitSet> TraitConsoleSplitMap::from_console_split_argument_value_set(
    std::string_view text) {
    ConsoleSplitSet pairs;
    for (const auto& item : BaseString0Method::s_p_1_split_comma_se(text)) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos)
            return std::unexpected(CrateError::from_str(VIZ_POS()).str_back(
                option_empty_text(TraitSourcePath<std::optional<std::string>>::struct_name())));
        const std::size_t next = item.find(':', colon + 1);
        const std::string_view value = std::string_view(item).substr(
            colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        pairs.emplace(BaseString0Method::s_p_2_valid_file_name(item.substr(0, colon)),
                      BaseString0Method::s_p_2_valid_file_name(value));
    }
    return pairs;
}

CrateResult<ConsoleSplitMap> TraitConsoleSplitMap::from_console_split_argument_value(
    std::string_view text) {
    auto pairs = from_console_split_argument_value_set(text);
    if (!pairs) return std::unexpected(std::move(pairs).error());
    ConsoleSplitMap map;
    // The set is ordered by key then value, so the last pair of a key holds its greatest value.
    for (auto& [key, value] : *pairs) map[key] = value;
    return map;
}

std::string TraitConsoleSplitMap::to_console_split_argument_value(const ConsoleSplitSet& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out += ';';
        out += key + ":" + value;
    }
    return out;
}

std::string TraitConsoleSplitMap::to_console_split_argument_value(const ConsoleSplitMap& map) {
    return to_console_split_argument_value(ConsoleSplitSet(map.begin(), map.end()));
}

}  // namespace vizuzaror_base
