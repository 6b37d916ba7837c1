/*
 * Cuts a byte prefix off a path in standard form, and splits a path at its last slash.
 */
#include "relative_path.hpp"

#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_compress::detail {

std::optional<std::string> relative_path_below(std::string_view prefix, std::string_view path) {
    std::string standard = vizuzaror_base::BaseString0Method::s_p_1_std_path(path);
    // What remains keeps its leading slash: "/src/a" below "/src" gives "/a".
    if (!std::string_view(standard).starts_with(prefix)) return std::nullopt;
    return standard.substr(prefix.size());
}

ParentAndName split_parent_and_name(std::string_view standard_path) {
    while (standard_path.size() > 1 && standard_path.back() == '/') standard_path.remove_suffix(1);
    // "logs/a/" has become "logs/a" by now and gives "logs" and "a"; "/" alone gives the parent
    // "/" and an empty name.
    const std::size_t at = standard_path.rfind('/');
    if (at == std::string_view::npos) return {".", std::string(standard_path)};
    return {at == 0 ? "/" : std::string(standard_path.substr(0, at)),
            std::string(standard_path.substr(at + 1))};
}

}  // namespace vudo_compress::detail
