/*
 * Replaces user info in URLs embedded in free text and copies the rest unchanged. Each `://` is a
 * candidate: the scan goes back for a scheme, then forward to the end of the authority, and looks
 * for an `@` in between.
 */
#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

namespace vizuzaror_base {

namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool scheme_char(char c) {
    return ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool authority_end(char c) {
    switch (c) {
        case '/':
        case '?':
        case '#':
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '"':
        case '\'':
        case '<':
        case '>':
        case '\\':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string redact_url_userinfo(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t mark = text.find("://"); mark != std::string_view::npos;
         mark = text.find("://", mark + 3)) {
        // The scheme: the longest run of scheme characters before the mark that starts with a
        // letter.
        std::size_t start = mark;
        while (start > copied && scheme_char(text[start - 1])) --start;
        while (start < mark && !ascii_letter(text[start])) ++start;
        if (start == mark) continue;
        const std::size_t authority = mark + 3;
        std::size_t end = authority;
        while (end < text.size() && !authority_end(text[end])) ++end;
        const std::size_t at = text.substr(authority, end - authority).rfind('@');
        if (at == std::string_view::npos) continue;
        out.append(text.substr(copied, authority - copied));
        out.append(kRedactedText);
        // The `@` itself stays in the output; `copied` also bounds the next backward scan.
        copied = authority + at;
        mark = copied;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace vizuzaror_base
