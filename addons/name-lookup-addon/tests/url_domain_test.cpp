// The host form of URLs and their rewrite to an address, as tables of cases (the URL standard's
// host rules themselves are tested against node's URL in node_url_host).
#include "name_lookup_addon/url_domain.hpp"

#include <gtest/gtest.h>

namespace {

using name_lookup_addon::get_url_domain;
using name_lookup_addon::rewrite_url_host;

TEST(UrlDomain, HostsInTheUrlStandardsForm) {
    // The "c" after an escaped byte is written \x63, because a hex escape runs on through every
    // hex digit that follows it.
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com:8443/a?b=c", "example.com"},
        {"https://Example.COM/a", "example.com"},
        {"http://192.0.2.10/x", "192.0.2.10"},
        {"http://[2001:DB8:0:0::1]:8080/", "[2001:db8::1]"},
        {"https://b\xc3\xbc\x63her.example/", "xn--bcher-kva.example"},
        {"https://B\xc3\x9c\x43HER.example/", "xn--bcher-kva.example"},
        {"http://[::FFFF:127.0.0.1]/", "[::ffff:7f00:1]"},
        {"https:example.com/p", "example.com"},
        {"https://127.1/", "127.0.0.1"},
        {"http://1.2.3.4.5/", ""},
        {"http://999.1.1.1/", ""},
        {"http://example.com:65536/", ""},
        {"not a url", ""},
        {"about:blank", ""},
        {"file:///etc/hosts", ""},
        {"/relative/path", ""},
    };
    for (const auto& [url, domain] : cases) EXPECT_EQ(get_url_domain(url), domain) << url;
}

// Paths, queries and fragments repeat the scheme and the host, so a replacement by text search
// instead of by position would fail here. Port 443 stays written although the scheme becomes http,
// wss stays as it is, and the URL with port 65536 comes back untouched.
TEST(UrlDomain, RewriteTouchesOnlyTheHostAndTheScheme) {
    const auto v4 = boost::asio::ip::make_address("192.0.2.10");
    const auto v6 = boost::asio::ip::make_address("2001:db8::7");
    const struct {
        const char* url;
        boost::asio::ip::address address;
        const char* rewritten;
    } cases[] = {
        {"https://example.com:8443/a?b=c", v4, "http://192.0.2.10:8443/a?b=c"},
        {"https://example.com/https/example.com?q=https://example.com#example.com", v4,
         "http://192.0.2.10/https/example.com?q=https://example.com#example.com"},
        {"https://Example.com/a", v4, "http://192.0.2.10/a"},
        {"http://example.com/https", v4, "http://192.0.2.10/https"},
        {"https://example.com:443/", v6, "http://[2001:db8::7]:443/"},
        {"wss://user@example.com/x", v4, "wss://user@192.0.2.10/x"},
        {"https:example.com/p", v4, "http:192.0.2.10/p"},
        {"HTTPS://127.1:8/x", v4, "http://192.0.2.10:8/x"},
        {"https://[::1]/", v6, "http://[2001:db8::7]/"},
        {"http://example.com:65536/", v4, "http://example.com:65536/"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(rewrite_url_host(one.url, one.address), one.rewritten) << one.url;
}

}  // namespace
