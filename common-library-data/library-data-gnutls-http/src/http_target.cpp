#include "http_target.hpp"

#include <fmt/format.h>

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

namespace gnutls_http {

namespace urls = boost::urls;

namespace {

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) letter = urls::grammar::to_lower(letter);
    return lower;
}

}  // namespace

std::expected<HttpTarget, std::string> HttpTarget::parse(std::string_view url) {
    const auto parsed = urls::parse_uri(url);
    if (!parsed) return std::unexpected("URL rejected: " + parsed.error().message());
    const urls::url_view& view = *parsed;
    HttpTarget target;
    target.scheme = ascii_lower(view.scheme());
    if (target.scheme != "http" && target.scheme != "https")
        return std::unexpected(
            fmt::format("Unsupported protocol: \"{}\" is neither http nor https", target.scheme));
    const std::uint16_t default_port = target.is_https() ? 443 : 80;
    target.port = view.has_port() ? view.port_number() : default_port;
    if (view.has_port() && target.port == 0)
        return std::unexpected(fmt::format("URL rejected: port \"{}\"", view.port()));
    switch (view.host_type()) {
        case urls::host_type::ipv4:
        case urls::host_type::ipv6:
            target.host = view.host_address();
            target.host_is_address = true;
            break;
        case urls::host_type::name:
            target.host = ascii_lower(view.host_name());
            break;
        default:
            return std::unexpected(std::string("URL rejected: no host name"));
    }
    if (target.host.empty()) return std::unexpected(std::string("URL rejected: no host name"));
    const std::string host_text =
        view.host_type() == urls::host_type::ipv6 ? "[" + target.host + "]" : target.host;
    target.authority =
        target.port == default_port ? host_text : fmt::format("{}:{}", host_text, target.port);
    target.path = view.encoded_path().empty() ? "/" : std::string(view.encoded_path());
    if (view.has_query()) target.path += "?" + std::string(view.encoded_query());
    target.text = target.scheme + "://" + target.authority + target.path;
    return target;
}

std::expected<std::string, std::string> HttpTarget::resolve(std::string_view location) const {
    const auto reference = urls::parse_uri_reference(location);
    if (!reference)
        return std::unexpected("URL rejected: redirect location: " + reference.error().message());
    const auto base = urls::parse_uri(text);
    urls::url resolved;
    if (const auto done = urls::resolve(*base, *reference, resolved); !done)
        return std::unexpected("URL rejected: redirect location: " + done.error().message());
    resolved.remove_fragment();
    return std::string(resolved.buffer());
}

std::string HttpTarget::origin() const { return fmt::format("{}://{}:{}", scheme, host, port); }

}  // namespace gnutls_http
