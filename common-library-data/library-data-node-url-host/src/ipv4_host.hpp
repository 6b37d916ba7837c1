#pragma once
// IPv4 hosts in the URL standard's forms: one to four dot-separated numbers, each decimal,
// hexadecimal after "0x" or octal after a leading "0", the last filling the bytes the others
// leave (127.1 is 127.0.0.1, 2130706433 too), a trailing dot allowed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace node_url_host {

// Whether an ASCII domain's last label is a number (decimal digits, or any form the IPv4 number
// parser takes), so that the domain must be an IPv4 address.
bool ends_in_a_number(std::string_view domain);

// The address, or nothing for more than four parts, a part that is no number, or a number too
// large for its place.
std::optional<std::uint32_t> parse_ipv4(std::string_view domain);

// Dotted decimal.
std::string ipv4_text(std::uint32_t address);

}  // namespace node_url_host
