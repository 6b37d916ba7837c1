#pragma once
// Key-value collections carried in one command-line value: "k:v;k:v" (items split at ";" or ",").

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

using ConsoleSplitSet = std::set<std::pair<std::string, std::string>>;
using ConsoleSplitMap = std::map<std::string, std::string>;

struct TraitConsoleSplitMap {
    static CrateResult<ConsoleSplitSet> from_console_split_argument_value_set(
        std::string_view text);
    static CrateResult<ConsoleSplitMap> from_console_split_argument_value(std::string_view text);
    static std::string to_console_split_argument_value(const ConsoleSplitSet& pairs);
    static std::string to_console_split_argument_value(const ConsoleSplitMap& map);
};

}  // namespace vizuzaror_base
