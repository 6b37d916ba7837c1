#pragma once
// The host of a URL in the URL standard's form, and a URL pointed at an address instead.

#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>

namespace name_lookup_addon {

// The host of an absolute URL: ASCII in lower case, an international name in its ASCII form
// (libidn2, UTS #46 without transitional mapping), an IPv4 address in dotted decimal, an IPv6
// address in brackets in its RFC 5952 form. "" when the text is no URL or the URL has no host.
std::string get_url_domain(std::string_view url);

// The URL with its host component replaced by the address (an IPv6 one in brackets) and an
// "https" scheme made "http"; port, path, query and fragment stay as given. The URL unchanged
// when it does not parse.
std::string rewrite_url_host(std::string_view url, const boost::asio::ip::address& address);

}  // namespace name_lookup_addon
