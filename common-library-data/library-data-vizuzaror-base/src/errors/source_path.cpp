/*
 * Cuts a type name before its last "::" that stands outside angle brackets and parentheses.
 */
#include "vizuzaror_base/errors/source_path.hpp"

namespace vizuzaror_base::detail {

std::string module_path_of(std::string_view full_name) {
    int depth = 0;
    std::size_t cut = std::string_view::npos;
    for (std::size_t at = 0; at < full_name.size(); ++at) {
        const char c = full_name[at];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        // For "a::b::C<x::y>" the last cut is 4, which gives "a::b"; at++ steps over the second
        // colon.
        if (depth == 0 && full_name.compare(at, 2, "::") == 0) cut = at++;
    }
    return cut == std::string_view::npos ? std::string() : std::string(full_name.substr(0, cut));
}

}  // namespace vizuzaror_base::detail
