/*
 * Builds the result in a separate buffer in one left-to-right pass, so inserted text is not
 * searched again.
 */
#include "text_replace.hpp"

namespace vizuzaror_base::detail {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos;
         start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    // With a non-empty `from`, zero here means no match.
    if (start == 0) return;
    out.append(text, start);
    text = std::move(out);
}

}  // namespace vizuzaror_base::detail
