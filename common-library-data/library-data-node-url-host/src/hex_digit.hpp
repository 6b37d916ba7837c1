#pragma once
// The digits of the host parsers: the value of a hexadecimal digit of either case, as they read
// numbers and escapes, and the test for an ASCII decimal digit.

namespace node_url_host {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 0 to 15, or -1 for a character that is no hexadecimal digit.
inline int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace node_url_host
