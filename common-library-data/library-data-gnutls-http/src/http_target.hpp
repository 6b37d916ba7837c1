#pragma once
// A URL as the client sends it: http or https, the host to connect to, the port (the scheme's
// default when the URL names none), the Host field and the request target. Other schemes, user
// information aside, are refused; the fragment is never sent.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace gnutls_http {

struct HttpTarget {
    std::string scheme;
    // The name in lower case or the address without brackets.
    std::string host;
    bool host_is_address = false;
    std::uint16_t port = 0;
    // host[:port] as the Host field gives it: brackets around IPv6, the port only when it is not
    // the scheme's default.
    std::string authority;
    // The path (at least "/") and the query.
    std::string path;
    // The URL without user information and fragment (the request target through a proxy).
    std::string text;

    // The target, or the failure text ("Unsupported protocol: ...", "URL rejected: ...").
    static std::expected<HttpTarget, std::string> parse(std::string_view url);
    // The URL that a Location field names, resolved against this one.
    std::expected<std::string, std::string> resolve(std::string_view location) const;

    bool is_https() const { return scheme == "https"; }
    // scheme://host:port, the key of the connections kept for the origin.
    std::string origin() const;
};

}  // namespace gnutls_http
