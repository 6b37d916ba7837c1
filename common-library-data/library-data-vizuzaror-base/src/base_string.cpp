#include "vizuzaror_base/base_string.hpp"

#include "utf8_decode.hpp"

namespace vizuzaror_base {

namespace {

void replace_doubled(std::string& text, std::string_view twice, std::string_view once) {
    for (std::size_t at; (at = text.find(twice)) != std::string::npos;) {
        std::string out;
        std::size_t start = 0;
        for (; at != std::string::npos; at = text.find(twice, start)) {
            out.append(text, start, at - start);
            out += once;
            start = at + twice.size();
        }
        out.append(text, start);
        text = std::move(out);
    }
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string BaseString0Method::s_p_0_make_tag_value(std::string_view tag, std::string_view value) {
    std::string out(tag);
    out += ": ";
    out += value;
    return out;
}

std::string BaseString0Method::s_p_0_win_path(std::string_view path) { return std::string(path); }

std::string BaseString0Method::s_p_0_root_type(std::string_view text) {
    return std::string(text.substr(0, text.find("::")));
}

std::string BaseString0Method::s_p_0_drop_white(std::string_view text) {
    std::string out;
    bool pending_space = false;
    for (std::size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        std::size_t len = detail::utf8_decode(text, at, cp);
        if (len == 0) {
            // Not UTF-8: keep the byte as it is.
            len = 1;
            cp = 0xFFFD;
        }
        if (is_unicode_white_space(cp)) {
            pending_space = !out.empty();
        } else {
            if (pending_space) out += ' ';
            pending_space = false;
            out.append(text, at, len);
        }
        at += len;
    }
    return out;
}

std::string BaseString0Method::s_p_1_push_path(std::string_view path, std::string_view component) {
    std::string out(path);
    if (s_p_0_drop_white(component).empty()) return out;
    out += '/';
    out += component;
    return out;
}

std::string BaseString0Method::s_p_1_std_path(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    replace_doubled(out, "//", "/");
    return out;
}

std::vector<std::string> BaseString0Method::s_p_1_split_comma_se(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == ';' || text[at] == ',') {
            out.push_back(s_p_0_drop_white(text.substr(start, at - start)));
            start = at + 1;
        }
    }
    return out;
}

std::string BaseString0Method::s_p_2_root_path(std::string_view path) {
    std::string n = s_p_1_std_path(path);
    return n.substr(0, n.find('/'));
}

std::string BaseString0Method::s_p_2_last_name(std::string_view path) {
    std::string n = s_p_1_std_path(path);
    if (!n.empty() && n.back() == '/') n.pop_back();
    const std::size_t at = n.rfind('/');
    return at == std::string::npos ? n : n.substr(at + 1);
}

std::string BaseString0Method::s_p_2_drop_name(std::string_view path) {
    std::string n = s_p_1_std_path(path);
    const std::size_t at = n.rfind('/');
    if (at != std::string::npos) n.resize(at);
    return n;
}

}  // namespace vizuzaror_base
