#include "vudo_google_proto/debug_text.hpp"

#include <fmt/format.h>

#include <cmath>

#include "vizuzaror_base/values/url_secret_redaction.hpp"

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
                          std::span<const std::pair<std::string_view, std::string>> fields,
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

StructText::StructText(std::string_view name, bool pretty) : name_(name), pretty_(pretty) {}
StructText::~StructText() = default;
void StructText::add(std::string_view field, std::string text) {
    fields_.emplace_back(field, std::move(text));
}
std::string StructText::finish() const { return render_struct(name_, fields_, pretty_); }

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

namespace {

// The text of one value; `entries`, for an enum field only, names its numbers.
using Entries = const std::span<const EnumEntry>*;

template <class V>
std::string value_text(const V& v, Entries entries, bool pretty) {
    if constexpr (std::is_same_v<V, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<V>) {
        return float_text(v, std::is_same_v<V, float>);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return quote(v);
    } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
        std::vector<std::string> items;
        for (auto b : v) items.push_back(std::to_string(b));
        return render_list(items, pretty);
    } else if constexpr (std::is_same_v<V, std::int32_t>) {
        if (!entries) return std::to_string(v);
        for (const EnumEntry& e : *entries) {
            if (e.number == v) return enum_text(e.name, v);
        }
        return enum_text({}, v);
    } else {
        return std::to_string(v);
    }
}

template <class V>
std::string opt_text(const std::optional<V>& v, Entries entries, bool pretty) {
    return v ? render_tuple("Some", value_text(*v, entries, pretty), pretty) : "None";
}

template <class V>
std::string rep_text(const std::vector<V>& v, Entries entries, bool pretty) {
    std::vector<std::string> items;
    for (const auto& e : v) items.push_back(value_text(e, entries, pretty));
    return render_list(items, pretty);
}

}  // namespace

template <class V>
std::string one(const V& v, bool pretty) {
    return value_text(v, nullptr, pretty);
}
template <class V>
std::string opt(const std::optional<V>& v, bool pretty) {
    return opt_text(v, nullptr, pretty);
}
template <class V>
std::string rep(const std::vector<V>& v, bool pretty) {
    return rep_text(v, nullptr, pretty);
}

std::string enum_one(std::int32_t v, std::span<const EnumEntry> entries, bool pretty) {
    return value_text(v, &entries, pretty);
}
std::string enum_opt(const std::optional<std::int32_t>& v, std::span<const EnumEntry> entries,
                     bool pretty) {
    return opt_text(v, &entries, pretty);
}
std::string enum_rep(const std::vector<std::int32_t>& v, std::span<const EnumEntry> entries,
                     bool pretty) {
    return rep_text(v, &entries, pretty);
}

std::string url_one(const std::string& v, bool pretty) {
    return one<std::string>(vizuzaror_base::redact_url_secrets(v), pretty);
}
std::string url_opt(const std::optional<std::string>& v, bool pretty) {
    return v ? render_tuple("Some", url_one(*v, pretty), pretty) : "None";
}
std::string url_rep(const std::vector<std::string>& v, bool pretty) {
    std::vector<std::string> items;
    items.reserve(v.size());
    for (const auto& e : v) items.push_back(url_one(e, pretty));
    return render_list(items, pretty);
}

// The value types of the scalar kinds.
#define VUDO_DEBUG_SCALAR_FORMS(V)                              \
    template std::string one<V>(const V&, bool);                \
    template std::string opt<V>(const std::optional<V>&, bool); \
    template std::string rep<V>(const std::vector<V>&, bool);
VUDO_DEBUG_SCALAR_FORMS(bool)
VUDO_DEBUG_SCALAR_FORMS(std::int32_t)
VUDO_DEBUG_SCALAR_FORMS(std::int64_t)
VUDO_DEBUG_SCALAR_FORMS(std::uint32_t)
VUDO_DEBUG_SCALAR_FORMS(std::uint64_t)
VUDO_DEBUG_SCALAR_FORMS(float)
VUDO_DEBUG_SCALAR_FORMS(double)
VUDO_DEBUG_SCALAR_FORMS(std::string)
VUDO_DEBUG_SCALAR_FORMS(std::vector<std::uint8_t>)
#undef VUDO_DEBUG_SCALAR_FORMS

}  // namespace vudo_google_proto::debug_field
