#pragma once
// IPv6 hosts as the URL standard reads and writes them: eight hexadecimal pieces, one run of
// zero pieces compressed as "::", an IPv4 address in place of the last two pieces; written back
// in lower case with the first longest run of two or more zero pieces compressed (no dotted
// form: ::ffff:127.0.0.1 is ::ffff:7f00:1).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace node_url_host {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The address between the brackets, or nothing for text that is none.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);

// The shortest form, without brackets.
std::string ipv6_text(const Ipv6Address& address);

}  // namespace node_url_host
