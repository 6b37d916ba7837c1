#include "debug_text.hpp"

#include <fmt/format.h>

namespace vizuzaror_base::detail {

namespace {

// Indents every line after the first by four spaces.
std::string debug_indent(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += "    ";
    }
    return out;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", u);
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string debug_wrap(std::string_view name, std::string_view inner) {
    return fmt::format("{}(\n    {},\n)", name, debug_indent(inner));
}

}  // namespace vizuzaror_base::detail
