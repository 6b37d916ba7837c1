#include "proxy_route.hpp"

#include <fmt/format.h>
#include <gnutls/gnutls.h>

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <cstdlib>
#include <string_view>

namespace gnutls_http {

namespace urls = boost::urls;

namespace {

// curl's port for a proxy URL that names none.
constexpr std::uint16_t kDefaultProxyPort = 1080;

std::string_view setting(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
    return {};
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Whether no_proxy's list names the host.
bool bypassed(const HttpTarget& target, std::string_view list) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view entry = trimmed(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (entry == "*") return true;
        if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']')
            entry = entry.substr(1, entry.size() - 2);
        if (!target.host_is_address && entry.starts_with('.')) entry.remove_prefix(1);
        if (entry.empty()) continue;
        const std::string_view host = target.host;
        if (urls::grammar::ci_is_equal(host, entry)) return true;
        if (!target.host_is_address && host.size() > entry.size() &&
            host[host.size() - entry.size() - 1] == '.' &&
            urls::grammar::ci_is_equal(host.substr(host.size() - entry.size()), entry))
            return true;
    }
    return false;
}

std::string basic_authorization(const urls::url_view& proxy) {
    const std::string credentials = proxy.user() + ":" + proxy.password();
    const gnutls_datum_t plain{
        reinterpret_cast<unsigned char*>(const_cast<char*>(credentials.data())),
        static_cast<unsigned>(credentials.size())};
    gnutls_datum_t encoded{};
    if (gnutls_base64_encode2(&plain, &encoded) != 0) return {};
    std::string out = "Basic " + std::string(reinterpret_cast<char*>(encoded.data), encoded.size);
    gnutls_free(encoded.data);
    return out;
}

}  // namespace

std::expected<std::optional<ProxyRoute>, std::string> ProxyRoute::for_target(
    const HttpTarget& target) {
    const std::string_view named =
        target.is_https() ? setting({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                          : setting({"http_proxy", "all_proxy", "ALL_PROXY"});
    if (named.empty() || bypassed(target, setting({"no_proxy", "NO_PROXY"})))
        return std::optional<ProxyRoute>();
    const std::string text = named.find("://") == std::string_view::npos
                                 ? "http://" + std::string(named)
                                 : std::string(named);
    const auto parsed = urls::parse_uri(text);
    if (!parsed || !urls::grammar::ci_is_equal(parsed->scheme(), "http") ||
        parsed->host_address().empty())
        return std::unexpected(fmt::format(
            "Unsupported proxy syntax: \"{}\" is no http://host[:port] proxy",
            parsed ? std::string(parsed->scheme()) + "://" + parsed->host_address() : text));
    ProxyRoute route;
    route.host = parsed->host_address();
    route.port = parsed->has_port() ? parsed->port_number() : kDefaultProxyPort;
    if (parsed->has_userinfo()) route.authorization = basic_authorization(*parsed);
    return std::optional<ProxyRoute>(std::move(route));
}

std::string ProxyRoute::name() const {
    return host.find(':') == std::string::npos ? fmt::format("{}:{}", host, port)
                                               : fmt::format("[{}]:{}", host, port);
}

}  // namespace gnutls_http
