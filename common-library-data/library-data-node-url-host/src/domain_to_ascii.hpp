#pragma once
// A domain in its ASCII form as the URL standard makes it: UTS #46 processing (ICU), non-
// transitional (ß stays ß and becomes xn--), with the bidirectional and joiner rules, without the
// STD3 rules, the hyphen rules or the DNS length limits, which the standard leaves off.

#include <optional>
#include <string>
#include <string_view>

namespace node_url_host {

// The lower-case ASCII form of the UTF-8 domain; nothing when UTS #46 refuses it or it maps to
// nothing at all. Characters that no host may hold are left for the caller to check.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace node_url_host
