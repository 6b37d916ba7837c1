#pragma once
// The HTTP DNS service's settings, read once per process from the environment:
// VIRAV_HTTPDNS_ENDPOINT, an https base address with an IPv4 host and no trailing slash (no
// default: unset, every query fails as a transport failure), and VIRAV_HTTPDNS_TOKEN, the access
// token (default `kDefaultHttpDnsToken`). Neither reaches any output of the add-on.

#include <string>
#include <string_view>

namespace name_lookup_addon {

inline constexpr std::string_view kDefaultHttpDnsToken = "308150871";

// The endpoint base; empty when unset.
const std::string& http_dns_endpoint();
const std::string& http_dns_token();

}  // namespace name_lookup_addon
