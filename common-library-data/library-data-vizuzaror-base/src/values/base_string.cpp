#include "vizuzaror_base/values/base_string.hpp"

#include <unicode/uchar.h>

#include <utility>

#include "plain_ascii.hpp"
#include "text_replace.hpp"
#include "utf8_decode.hpp"
#include "vizuzaror_base/values/console_writer.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

namespace {

using detail::replace_all;

void replace_doubled(std::string& text, std::string_view twice, std::string_view once) {
    while (text.find(twice) != std::string::npos) replace_all(text, twice, once);
}

// The characters that a file name keeps besides letters and digits.
constexpr std::string_view kFileNameMarks = "._-+";

bool is_letter_or_digit(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(u);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The last "::" segment of `path`; an empty segment at the very end does not count.
std::string_view last_path_segment(std::string_view path) {
    std::string_view rest = path;
    std::string_view last = rest;
    std::string_view before_last;
    for (std::size_t at; (at = rest.find("::")) != std::string_view::npos;) {
        before_last = rest.substr(0, at);
        rest.remove_prefix(at + 2);
        last = rest;
    }
    return last.empty() && path.find("::") != std::string_view::npos ? before_last : last;
}

// Whether `text` is printable ASCII without the characters that open brackets, lists and
// marker texts in a type name, so that its last type is its last path segment as it stands.
bool is_plain_path(std::string_view text) {
    return detail::is_plain_ascii_without<'(', '<', ',', '['>(text) &&
           text.find("->") == std::string_view::npos;
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t cp = 0;
        const std::size_t len = detail::utf8_decode(text, begin, cp);
        if (len == 0 || !is_unicode_white_space(cp)) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        char32_t cp = 0;
        const std::size_t len = detail::utf8_decode(text, start, cp);
        if (len != end - start || !is_unicode_white_space(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string BaseString0Method::s_p_0_make_tag_value(std::string_view tag, std::string_view value) {
    std::string out(tag);
    out += ": ";
    out += value;
    return out;
}

std::string BaseString0Method::s_p_0_win_path(std::string_view path) { return std::string(path); }

std::string BaseString0Method::s_p_0_last_type(std::string_view text) {
    // Most names are one plain path (the registry's keys, a struct's name): no white space to
    // squeeze, no brackets, lists or marker texts, so only the last segment is left to find.
    if (is_plain_path(text)) return std::string(last_path_segment(text));
    std::string s = s_p_0_drop_white(text);
    // Only the first opening and the last closing bracket of each kind count here; the
    // recursive call handles those between them.
    static constexpr std::pair<char, char> kBrackets[] = {{'(', ')'}, {'<', '>'}};
    for (const auto& [open, close] : kBrackets) {
        const std::size_t i = s.find(open);
        const std::size_t j = s.rfind(close);
        if (i == std::string::npos || j == std::string::npos || j < i + 1) continue;
        s = s.substr(0, i + 1) + s_p_0_last_type(std::string_view(s).substr(i + 1, j - i - 1)) +
            s.substr(j);
    }
    // Each list is cut at its last separator; the marker keeps the cut from being met again
    // until the tail is done.
    static constexpr std::pair<std::string_view, std::string_view> kSeparators[] = {
        {",", "[Comma]"}, {"->", "[Rocket]"}};
    for (const auto& [separator, marker] : kSeparators) {
        for (std::size_t h; (h = s.rfind(separator)) != std::string::npos;) {
            std::string tail = s.substr(h);
            replace_all(tail, separator, "");
            s = s.substr(0, h) + std::string(marker) + s_p_0_last_type(tail);
        }
        replace_all(s, marker, separator);
    }
    return std::string(last_path_segment(s));
}

std::string BaseString0Method::s_p_0_root_type(std::string_view text) {
    return std::string(text.substr(0, text.find("::")));
}

std::string BaseString0Method::s_p_0_drop_white(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_space = false;
    // The characters from `kept` up to `at` are not white space; they go out in one append when
    // white space or the end follows them.
    std::size_t kept = 0;
    const auto keep_run = [&](std::size_t end) {
        if (kept == end) return;
        if (pending_space) out += ' ';
        pending_space = false;
        out.append(text, kept, end - kept);
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t len = 1;
        bool white = false;
        if (byte < 0x80) {
            white = (byte >= 0x09 && byte <= 0x0D) || byte == 0x20;
        } else {
            char32_t cp = 0;
            len = detail::utf8_decode(text, at, cp);
            // A byte that is not UTF-8 is kept as it is.
            if (len == 0) len = 1;
            white = len > 1 && is_unicode_white_space(cp);
        }
        if (white) {
            keep_run(at);
            pending_space = !out.empty();
            kept = at + len;
        }
        at += len;
    }
    keep_run(text.size());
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

std::string BaseString0Method::s_p_2_valid_file_name(std::string_view text) {
    const std::string s = s_p_0_drop_white(s_p_1_std_path(text));
    std::string out;
    for (std::size_t at = 0; at < s.size();) {
        char32_t cp = 0;
        const std::size_t len = detail::utf8_decode(s, at, cp);
        if (len != 0 &&
            (is_letter_or_digit(cp) ||
             (cp < 0x80 && kFileNameMarks.find(static_cast<char>(cp)) != std::string_view::npos))) {
            out.append(s, at, len);
        } else {
            out += '-';
        }
        at += len ? len : 1;
    }
    for (char mark : kFileNameMarks)
        replace_doubled(out, std::string(2, mark), std::string(1, mark));
    const std::size_t first = out.find_first_not_of(kFileNameMarks);
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(kFileNameMarks) - first + 1);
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
