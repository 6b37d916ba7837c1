#pragma once
// The URL standard's host parser: an IPv6 address in brackets; for a scheme it knows (special),
// a domain percent-decoded, brought to ASCII by UTS #46, refused when it holds a character no
// domain may hold, and read as an IPv4 address when its last label is a number; for another
// scheme, an opaque host: refused when it holds a character no host may hold, otherwise kept as
// written with controls and non-ASCII bytes percent-encoded.

#include <optional>
#include <string>
#include <string_view>

namespace node_url_host {

// The host in its serialised form, or nothing when the standard refuses it. `input` is not empty
// for a special scheme.
std::optional<std::string> parse_host(std::string_view input, bool special);

}  // namespace node_url_host
