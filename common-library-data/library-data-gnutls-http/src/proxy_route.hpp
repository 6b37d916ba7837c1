#pragma once
// The proxy that the environment names for a target, as curl reads it: http_proxy (lower case
// only) for http, https_proxy or HTTPS_PROXY for https, else all_proxy or ALL_PROXY; no proxy for
// a host that no_proxy or NO_PROXY lists ("*" for every host, a name for itself and the names
// under it, an address for itself). A proxy is spoken to over plain HTTP: http requests go to it
// whole, https ones through a CONNECT tunnel.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "http_target.hpp"

namespace gnutls_http {

struct ProxyRoute {
    std::string host;
    std::uint16_t port = 0;
    // The Proxy-Authorization field's value for the proxy URL's user information, or empty.
    std::string authorization;

    // The proxy for the target, nothing for a direct connection, or why the setting is refused.
    static std::expected<std::optional<ProxyRoute>, std::string> for_target(
        const HttpTarget& target);

    // host:port, how the proxy is named in keys and texts.
    std::string name() const;
};

}  // namespace gnutls_http
