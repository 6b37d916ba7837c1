/*
 * Reads a URL's host or swaps it for an address, using the offsets parse_url_host gives; an
 * unparsable URL yields an empty host or comes back unchanged.
 */
#include "name_lookup_addon/url_domain.hpp"

#include "node_url_host/url_host.hpp"

namespace name_lookup_addon {

std::string get_url_domain(std::string_view url) {
    auto parsed = node_url_host::parse_url_host(url);
    return parsed ? std::move(parsed->host) : std::string();
}

std::string rewrite_url_host(std::string_view url, const boost::asio::ip::address& address) {
    auto parsed = node_url_host::parse_url_host(url);
    if (!parsed) return std::string(url);
    std::string& text = parsed->text;
    const std::string host =
        address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    // The host goes first, since shortening "https" would shift its offsets by one.
    text.replace(parsed->host_begin, parsed->host_end - parsed->host_begin, host);
    // The scheme is the text's first letters, in whatever case it was written.
    if (parsed->scheme == "https") text.replace(0, 5, "http");
    return std::move(text);
}

}  // namespace name_lookup_addon
