// Boost.URL reads the URL; a non-ASCII host is first turned into its IDNA form by libidn2, since
// Boost.URL takes the ASCII form of RFC 3986 only.

#include "vudo_web_client/web_url.hpp"

#include <idn2.h>

#include <algorithm>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cstdlib>

#include "vizuzaror_base/values/ascii_case.hpp"

namespace vudo_web_client {

namespace {

bool has_non_ascii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The text with its host in IDNA form when the host holds non-ASCII characters.
std::expected<std::string, std::string> with_ascii_host(std::string_view text) {
    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return std::string(text);
    const std::size_t start = scheme_end + 3;
    // Without a path, query or fragment the search gives npos, which min turns into the end of the
    // text.
    const std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
    std::string_view authority = text.substr(start, end - start);
    std::size_t host_start = start;
    // Skips user information, which ends at the last '@' of the authority.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        host_start = start + at + 1;
    std::string_view host = text.substr(host_start, end - host_start);
    // A bracketed IPv6 host has colons of its own, so the port is cut off only from other hosts.
    if (!host.empty() && host.front() != '[') {
        if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos)
            host = host.substr(0, colon);
    }
    if (!has_non_ascii(host)) return std::string(text);
    // libidn2 reads up to a terminating zero, which a string_view does not promise; the copy has
    // one.
    const std::string owned(host);
    char* ascii = nullptr;
    // On success libidn2 allocates the result, which idn2_free releases below. The nontransitional
    // flag keeps characters such as "ß" distinct instead of mapping them to "ss".
    const int rv = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(owned.c_str()),
                                  reinterpret_cast<std::uint8_t**>(&ascii),
                                  IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (rv != IDN2_OK) return std::unexpected(std::string("idna error: ") + idn2_strerror(rv));
    std::string out(text.substr(0, host_start));
    out += ascii;
    idn2_free(ascii);
    out += text.substr(host_start + host.size());
    return out;
}

}  // namespace

std::optional<std::uint16_t> WebUrl::default_port(std::string_view scheme) {
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

std::expected<WebUrl, std::string> WebUrl::parse(std::string_view text) {
    auto ascii = with_ascii_host(text);
    if (!ascii) return std::unexpected(std::move(ascii.error()));
    // The parsed view points into the converted text, so that string must live until the last
    // field is copied out.
    auto parsed = boost::urls::parse_uri(*ascii);
    if (!parsed) return std::unexpected(parsed.error().message());
    const boost::urls::url_view& url = *parsed;
    WebUrl out;
    out.m_scheme = vizuzaror_base::ascii_lower(url.scheme());
    switch (url.host_type()) {
        case boost::urls::host_type::ipv4:
            out.m_host_kind = HostKind::ipv4;
            out.m_host = url.host_address();
            break;
        case boost::urls::host_type::ipv6:
            out.m_host_kind = HostKind::ipv6;
            // The brackets go back on, so that a port can be appended to the host without
            // ambiguity.
            out.m_host = "[" + std::string(url.host_address()) + "]";
            break;
        case boost::urls::host_type::name:
            out.m_host = vizuzaror_base::ascii_lower(url.encoded_host());
            break;
        default:
            // Reached by a URL without an authority, such as "mailto:a", and by the IPvFuture
            // form.
            return std::unexpected("unsupported host: " + std::string(url.encoded_host()));
    }
    const std::optional<std::uint16_t> fallback = default_port(out.m_scheme);
    out.m_port =
        url.has_port() && !url.port().empty() ? std::optional(url.port_number()) : fallback;
    out.m_authority = out.m_host;
    if (out.m_port && out.m_port != fallback) out.m_authority += ":" + std::to_string(*out.m_port);
    out.m_path = url.encoded_path();
    if (out.m_path.empty()) out.m_path = "/";
    if (url.has_query()) out.m_query = "?" + std::string(url.encoded_query());
    return out;
}

std::string WebUrl::bare_host() const {
    // Drops the first and last character, the brackets added by parse: "[::1]" gives "::1".
    if (m_host_kind == HostKind::ipv6) return m_host.substr(1, m_host.size() - 2);
    return m_host;
}

}  // namespace vudo_web_client
