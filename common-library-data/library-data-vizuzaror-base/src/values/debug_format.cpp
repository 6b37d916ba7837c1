#include "vizuzaror_base/values/debug_format.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <charconv>
#include <cmath>

#include "utf8_decode.hpp"

namespace vizuzaror_base {

namespace {

// Appends the text, which starts on a new line, with four spaces before every line that has
// a character, empty lines included (a line feed counts as that line's character).
void append_padded(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::size_t line = feed == std::string_view::npos ? text.size() : feed + 1;
        out += "    ";
        out.append(text.substr(0, line));
        text.remove_prefix(line);
    }
}

// One entry of a multi-line form: the pieces and ",", on lines padded as append_padded pads them.
void append_padded_entry(std::string& out, std::initializer_list<std::string_view> pieces) {
    std::string entry;
    std::size_t size = 2;
    for (const std::string_view piece : pieces) size += piece.size();
    entry.reserve(size);
    for (const std::string_view piece : pieces) entry += piece;
    entry += ",\n";
    append_padded(out, entry);
}

bool escaped_as_code(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_GRAPHEME_EXTEND)) return true;
    if (c == U' ') return false;
    switch (u_charType(u)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:
            return true;
        default:
            return false;
    }
}

template <class F>
std::string float_text(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const F magnitude = std::fabs(value);
    char buf[64];
    if (magnitude != 0 && (magnitude < F(1e-4) || magnitude >= F(1e16))) {
        const auto end =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
        // "1.5e-05" becomes "1.5e-5" and "1e+16" becomes "1e16".
        const std::string_view text(buf, static_cast<std::size_t>(end - buf));
        const std::size_t e = text.find('e');
        const int exponent = std::stoi(std::string(text.substr(e + 1)));
        return std::string(text.substr(0, e)) + "e" + std::to_string(exponent);
    }
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed).ptr;
    std::string out(buf, end);
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    // Printable ASCII other than the quote and the back slash stands for itself: such a run is
    // appended at once, without decoding or looking up its characters.
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t run = at;
        while (run < text.size() && plain(text[run])) ++run;
        if (run > at) {
            out.append(text, at, run - at);
            at = run;
            continue;
        }
        char32_t c = 0;
        const std::size_t len = detail::utf8_decode(text, at, c);
        if (len == 0) {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        switch (c) {
            case U'"':
                out += "\\\"";
                break;
            case U'\\':
                out += "\\\\";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U'\0':
                out += "\\0";
                break;
            default:
                if (escaped_as_code(c)) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    out.append(text, at, len);
                }
        }
        at += len;
    }
    return out + "\"";
}

std::string debug_float(double value) { return float_text(value); }
std::string debug_float(float value) { return float_text(value); }

DebugStruct::DebugStruct(std::string_view name, bool pretty) : out_(name), pretty_(pretty) {}

DebugStruct& DebugStruct::field_raw(std::string_view name, std::string_view rendered) {
    if (pretty_) {
        if (!has_fields_) out_ += " {\n";
        append_padded_entry(out_, {name, ": ", rendered});
    } else {
        out_ += has_fields_ ? ", " : " { ";
        out_ += name;
        out_ += ": ";
        out_ += rendered;
    }
    has_fields_ = true;
    return *this;
}

std::string DebugStruct::finish() const {
    if (!has_fields_) return out_;
    return out_ + (pretty_ ? "}" : " }");
}

std::string DebugStruct::finish_non_exhaustive() const {
    if (!has_fields_) return out_ + " { .. }";
    if (!pretty_) return out_ + ", .. }";
    std::string out = out_;
    append_padded(out, "..\n");
    return out + "}";
}

DebugTuple::DebugTuple(std::string_view name, bool pretty)
    : out_(name), pretty_(pretty), empty_name_(name.empty()) {}

DebugTuple& DebugTuple::field_raw(std::string_view rendered) {
    if (pretty_) {
        if (fields_ == 0) out_ += "(\n";
        append_padded_entry(out_, {rendered});
    } else {
        out_ += fields_ == 0 ? "(" : ", ";
        out_ += rendered;
    }
    ++fields_;
    return *this;
}

std::string DebugTuple::finish() const {
    if (fields_ == 0) return out_;
    // A plain tuple of one value keeps its comma, so that it does not read as a parenthesis.
    if (fields_ == 1 && empty_name_ && !pretty_) return out_ + ",)";
    return out_ + ")";
}

DebugList::DebugList(bool pretty) : pretty_(pretty) {}

DebugList& DebugList::entry_raw(std::string_view rendered) {
    if (pretty_) {
        if (!has_entries_) out_ += "\n";
        append_padded_entry(out_, {rendered});
    } else {
        if (has_entries_) out_ += ", ";
        out_ += rendered;
    }
    has_entries_ = true;
    return *this;
}

std::string DebugList::finish() const { return out_ + "]"; }

DebugMap::DebugMap(bool pretty) : pretty_(pretty) {}

DebugMap& DebugMap::entry_raw(std::string_view key, std::string_view value) {
    if (pretty_) {
        if (!has_entries_) out_ += "\n";
        append_padded_entry(out_, {key, ": ", value});
    } else {
        if (has_entries_) out_ += ", ";
        out_ += key;
        out_ += ": ";
        out_ += value;
    }
    has_entries_ = true;
    return *this;
}

std::string DebugMap::finish() const { return out_ + "}"; }

}  // namespace vizuzaror_base
