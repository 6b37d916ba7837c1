#include "vizuzaror_base/base_log_builder.hpp"

namespace vizuzaror_base {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    if (start == 0) return;
    out.append(text, start);
    text = std::move(out);
}

}  // namespace

std::string BaseLogBuilder::replaced_info(std::string text) {
    replace_all(text, "tavel-", "");
    replace_all(text, "tavel_", "");
    replace_all(text, kAsyncRuntimeWord, "async");
    replace_all(text, "library-data-", "");
    return text;
}

}  // namespace vizuzaror_base
