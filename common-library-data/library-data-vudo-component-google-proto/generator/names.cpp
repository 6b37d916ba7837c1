#include "names.hpp"

#include <bit>
#include <cctype>
#include <cstdio>
#include <set>

namespace vudo_google_proto_generator {

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

enum class Mode { Boundary, Lower, Upper };

void split_segment(std::string_view seg, std::vector<std::string>& words) {
    std::size_t init = 0;
    Mode mode = Mode::Boundary;
    for (std::size_t i = 0; i < seg.size(); ++i) {
        const char c = seg[i];
        if (i + 1 == seg.size()) {
            words.emplace_back(seg.substr(init));
            break;
        }
        const char next = seg[i + 1];
        const Mode next_mode = is_lower(c) ? Mode::Lower : is_upper(c) ? Mode::Upper : mode;
        if (next_mode == Mode::Lower && is_upper(next)) {
            words.emplace_back(seg.substr(init, i + 1 - init));
            init = i + 1;
            mode = Mode::Boundary;
        } else if (mode == Mode::Upper && is_upper(c) && is_lower(next)) {
            words.emplace_back(seg.substr(init, i - init));
            init = i;
            mode = Mode::Boundary;
        } else {
            mode = next_mode;
        }
    }
}

}  // namespace

std::vector<std::string> split_words(std::string_view name) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || !is_alnum(name[i])) {
            if (i > start) split_segment(name.substr(start, i - start), words);
            start = i + 1;
        }
    }
    return words;
}

std::string to_snake(std::string_view name) {
    std::string out;
    for (const auto& w : split_words(name)) {
        if (!out.empty()) out += '_';
        for (char c : w) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string to_upper_camel(std::string_view name) {
    std::string out;
    for (const auto& w : split_words(name)) {
        for (std::size_t i = 0; i < w.size(); ++i) {
            const auto c = static_cast<unsigned char>(w[i]);
            out += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
        }
    }
    return out;
}

std::string cpp_identifier(std::string_view name) {
    static const std::set<std::string_view> kReserved = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
        "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
        "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
        "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
        "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
        "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
        "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
        "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
        "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
        "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq", "NULL", "std",
        // Member names of every generated message.
        "encoded_len", "encode_raw", "merge_field", "clear", "encode", "encode_to_vec", "decode",
        "merge", "to_json", "from_json", "to_json_text", "to_json_pretty", "from_json_text",
        "json_write", "json_read", "compact_len", "compact_write", "compact_read", "compact_to_vec",
        "compact_decode", "debug_write", "debug_text", "debug_text_pretty", "m_carried",
        "first_unset_choice", "first_missing_required", "find_uncarried"};
    std::string out(name);
    if (kReserved.contains(name) || (out.size() > 1 && out[0] == '_' && is_upper(out[1]))) {
        out += '_';
    }
    return out;
}

std::string cpp_string_literal(std::string_view bytes) {
    std::string body;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            body += '\\';
            body += ch;
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            body += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            body += buf;
        }
    }
    return "std::string(\"" + body + "\", " + std::to_string(bytes.size()) + ")";
}

std::string cpp_int32(std::int32_t v) {
    if (v == INT32_MIN) return "(-2147483647 - 1)";
    return std::to_string(v);
}
std::string cpp_int64(std::int64_t v) {
    if (v == INT64_MIN) return "(-9223372036854775807LL - 1)";
    return std::to_string(v) + "LL";
}
std::string cpp_uint32(std::uint32_t v) { return std::to_string(v) + "U"; }
std::string cpp_uint64(std::uint64_t v) { return std::to_string(v) + "ULL"; }
std::string cpp_float(float v) {
    return "std::bit_cast<float>(std::uint32_t{" + std::to_string(std::bit_cast<std::uint32_t>(v)) +
           "U})";
}
std::string cpp_double(double v) {
    return "std::bit_cast<double>(std::uint64_t{" +
           std::to_string(std::bit_cast<std::uint64_t>(v)) + "ULL})";
}

}  // namespace vudo_google_proto_generator
