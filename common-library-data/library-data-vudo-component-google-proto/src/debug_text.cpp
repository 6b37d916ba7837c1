#include "vudo_google_proto/debug_text.hpp"

#include <fmt/format.h>

#include <cmath>

namespace vudo_google_proto::debug_field {

namespace {

// Four spaces before every line of the text.
std::string indented(std::string_view text) {
    std::string out = "    ";
    for (char c : text) {
        out += c;
        if (c == '\n') out += "    ";
    }
    return out;
}

}  // namespace

std::string render_struct(std::string_view name,
                          const std::vector<std::pair<std::string_view, std::string>>& fields,
                          bool pretty) {
    std::string out(name);
    if (fields.empty()) return out;
    if (pretty) {
        out += " {\n";
        for (const auto& [field, value] : fields)
            out += indented(std::string(field) + ": " + value) + ",\n";
        return out + "}";
    }
    out += " { ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ", ";
        out.append(fields[i].first).append(": ").append(fields[i].second);
    }
    return out + " }";
}

std::string render_tuple(std::string_view name, const std::string& item, bool pretty) {
    if (pretty) return std::string(name) + "(\n" + indented(item) + ",\n)";
    return std::string(name) + "(" + item + ")";
}

std::string render_list(const std::vector<std::string>& items, bool pretty) {
    if (items.empty()) return "[]";
    std::string out = "[";
    if (pretty) {
        out += "\n";
        for (const auto& item : items) out += indented(item) + ",\n";
        return out + "]";
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i];
    }
    return out + "]";
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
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
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", c);
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string float_text(double v, bool single) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::string s = single ? fmt::format("{}", static_cast<float>(v)) : fmt::format("{}", v);
    if (const auto e = s.find('e'); e != std::string::npos) {
        // "1e+20" -> "1e20", "1e-07" -> "1e-7".
        std::string exponent = s.substr(e + 1);
        const bool negative = exponent.starts_with('-');
        if (exponent.starts_with('+') || negative) exponent.erase(0, 1);
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        return s.substr(0, e) + "e" + (negative ? "-" : "") + exponent;
    }
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string enum_text(std::string_view declared_name, std::int32_t number) {
    if (declared_name.empty()) return std::to_string(number);
    std::string out;
    for (char c : declared_name) {
        if (c != '_') out += c;
    }
    return out;
}

}  // namespace vudo_google_proto::debug_field
