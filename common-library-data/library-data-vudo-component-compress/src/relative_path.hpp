#pragma once
// Where a walked path lies below the source directory of a packing run.

#include <optional>
#include <string>
#include <string_view>

namespace vudo_compress::detail {

// The rest of the path (in standard separator form) after the prefix, when it begins with the
// prefix's bytes; none otherwise.
std::optional<std::string> relative_path_below(std::string_view prefix, std::string_view path);

// A directory path (standard form) as its parent and its own last name: trailing "/" ignored,
// "." as the parent of a bare name, "/" as the parent of a name right under the root.
struct ParentAndName {
    std::string m_parent;
    std::string m_name;
};
ParentAndName split_parent_and_name(std::string_view standard_path);

}  // namespace vudo_compress::detail
