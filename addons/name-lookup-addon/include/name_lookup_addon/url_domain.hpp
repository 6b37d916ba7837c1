#pragma once
// The host of a URL in the URL standard's form, and a URL pointed at an address instead.

#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>

namespace name_lookup_addon {

// The host of an absolute URL as node's URL gives it (`node_url_host::parse_url_host`): ASCII
// in lower case, an international name in its ASCII form, an IPv4 address in dotted decimal
// from any of its numeric forms, an IPv6 address in brackets in its shortest form. "" when the
// text is no URL, the standard refuses its host or port, or the URL has no host.
std::string get_url_domain(std::string_view url);

// The URL with its host replaced by the address (an IPv6 one in brackets) and an "https" scheme
// made "http"; user information, port, path, query and fragment stay as written (tabs and line
// breaks, which the URL standard drops, are dropped). The URL unchanged when it does not parse.
std::string rewrite_url_host(std::string_view url, const boost::asio::ip::address& address);

}  // namespace name_lookup_addon
