#pragma once
// A URL read the way the web clients send it: Boost.URL over the text, the host in the URL
// standard's form (ASCII lower case, a non-ASCII name through IDNA (libidn2, UTS #46
// non-transitional), IPv6 in brackets), the port or the scheme's default, the path with its
// query (the fragment is never sent) and the authority as host[:port] without user information,
// the port only when it is not the scheme's default.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vudo_web_client {

struct WebUrl {
    enum class HostKind { domain, ipv4, ipv6 };

    std::string m_scheme;
    std::string m_host;  // "example.com", "127.0.0.1", "[::1]"
    HostKind m_host_kind = HostKind::domain;
    std::optional<std::uint16_t> m_port;  // the port, or the scheme's default
    std::string m_authority;
    std::string m_path;   // "/" at least
    std::string m_query;  // "?a=b", or empty

    // The URL, or why it does not parse.
    static std::expected<WebUrl, std::string> parse(std::string_view text);
    // The default port of a scheme of the URL standard ("https" 443, "http" 80, ...).
    static std::optional<std::uint16_t> default_port(std::string_view scheme);

    // The host without IPv6 brackets, as the resolver and TLS take it.
    std::string bare_host() const;
    std::string path_and_query() const { return m_path + m_query; }
};

}  // namespace vudo_web_client
