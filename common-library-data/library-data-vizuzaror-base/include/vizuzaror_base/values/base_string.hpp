#pragma once
// Stateless text helpers for type names, white space, paths and file names.
// Each level uses only the levels below it; level 3 (directory creation) lives with the file layer.

#include <string>
#include <string_view>
#include <vector>

namespace vizuzaror_base {

struct BaseString0Method {
    // Level 0.
    static std::string s_p_0_make_tag_value(std::string_view tag, std::string_view value);
    static std::string s_p_0_win_path(std::string_view path);
    static std::string s_p_0_last_type(std::string_view text);
    static std::string s_p_0_root_type(std::string_view text);
    static std::string s_p_0_drop_white(std::string_view text);
    // Level 1.
    static std::string s_p_1_push_path(std::string_view path, std::string_view component);
    static std::string s_p_1_std_path(std::string_view path);
    static std::vector<std::string> s_p_1_split_comma_se(std::string_view text);
    // Level 2.
    static std::string s_p_2_valid_file_name(std::string_view text);
    static std::string s_p_2_root_path(std::string_view path);
    static std::string s_p_2_last_name(std::string_view path);
    static std::string s_p_2_drop_name(std::string_view path);
    static std::string s_p_2_spread(std::string_view path);
};

// Whether a code point has the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// The text without Unicode white space at either end; inner white space stays.
std::string_view trim_white_space(std::string_view text);

}  // namespace vizuzaror_base
