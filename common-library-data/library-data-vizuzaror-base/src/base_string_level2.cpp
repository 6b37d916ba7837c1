// The level-2 path operations that touch the file system or need Unicode properties:
// canonical paths and file-name components.

#include <unicode/uchar.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "debug_text.hpp"
#include "io_error_text.hpp"
#include "stdout_write.hpp"
#include "utf8_decode.hpp"
#include "vizuzaror_base/base_string.hpp"
#include "vizuzaror_base/crate_error.hpp"

namespace vizuzaror_base {

namespace {

bool is_letter_or_digit(char32_t c) {
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_file_name_mark(char c) { return c == '.' || c == '_' || c == '-' || c == '+'; }

}  // namespace

std::string BaseString0Method::s_p_2_valid_file_name(std::string_view text) {
    const std::string s = s_p_0_drop_white(s_p_1_std_path(text));
    std::string mapped;
    for (std::size_t at = 0; at < s.size();) {
        char32_t cp = 0;
        std::size_t len = detail::utf8_decode(s, at, cp);
        if (len == 0) {
            mapped += '-';
            ++at;
            continue;
        }
        if (is_letter_or_digit(cp) || (len == 1 && is_file_name_mark(s[at]))) {
            mapped.append(s, at, len);
        } else {
            mapped += '-';
        }
        at += len;
    }
    // Runs of one mark collapse to one; different neighbouring marks stay.
    std::string collapsed;
    for (char c : mapped) {
        if (is_file_name_mark(c) && !collapsed.empty() && collapsed.back() == c) continue;
        collapsed += c;
    }
    std::size_t begin = 0;
    std::size_t end = collapsed.size();
    while (begin < end && is_file_name_mark(collapsed[begin])) ++begin;
    while (end > begin && is_file_name_mark(collapsed[end - 1])) --end;
    return collapsed.substr(begin, end - begin);
}

std::string BaseString0Method::s_p_2_spread(std::string_view path) {
    std::string n = s_p_1_std_path(path);
    std::unique_ptr<char, decltype(&std::free)> canonical(::realpath(n.c_str(), nullptr),
                                                          &std::free);
    CrateError error;
    if (!canonical) {
        const int code = errno;
        error = VIZ_POS_MSG(detail::io_error_debug(code));
        error =
            std::move(error).str_back("canonicalize error: " + std::string(path) + ", std: " + n);
    } else if (!detail::is_valid_utf8(canonical.get())) {
        error = VIZ_POS_MSG("path spread error: " + detail::debug_quoted(canonical.get()));
        error =
            std::move(error).str_back(VIZ_POS_MSG("Option<String> value_unwrap_position is empty"));
    } else {
        return s_p_1_std_path(canonical.get());
    }
    error = std::move(error).str_back(VIZ_POS());
    detail::write_stdout_once(error.detailed() + "\n\n");
    return n;
}

}  // namespace vizuzaror_base
