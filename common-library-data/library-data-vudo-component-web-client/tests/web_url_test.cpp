#include "vudo_web_client/web_url.hpp"

#include <gtest/gtest.h>

namespace {

using vudo_web_client::WebUrl;

struct UrlCase {
    const char* text;
    const char* scheme;
    const char* host;
    WebUrl::HostKind kind;
    int port;  // -1: none
    const char* authority;
    const char* path_and_query;
};

TEST(WebUrl, HostPortAuthorityAndPathFollowTheUrlStandard) {
    using Kind = WebUrl::HostKind;
    const UrlCase cases[] = {
        {"https://Example.COM/a/b?x=1#frag", "https", "example.com", Kind::domain, 443,
         "example.com", "/a/b?x=1"},
        {"https://example.com:443", "https", "example.com", Kind::domain, 443, "example.com", "/"},
        {"https://example.com:8443/f", "https", "example.com", Kind::domain, 8443,
         "example.com:8443", "/f"},
        {"https://user:secret@127.0.0.1:9/f", "https", "127.0.0.1", Kind::ipv4, 9, "127.0.0.1:9",
         "/f"},
        {"https://[::1]:4433/x?", "https", "[::1]", Kind::ipv6, 4433, "[::1]:4433", "/x?"},
        {"HTTP://b\xc3\xbc\x63her.de/", "http", "xn--bcher-kva.de", Kind::domain, 80,
         "xn--bcher-kva.de", "/"},
        {"custom://host/p", "custom", "host", Kind::domain, -1, "host", "/p"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = WebUrl::parse(c.text);
        ASSERT_TRUE(url) << url.error();
        EXPECT_EQ(url->m_scheme, c.scheme);
        EXPECT_EQ(url->m_host, c.host);
        EXPECT_EQ(url->m_host_kind, c.kind);
        EXPECT_EQ(url->m_port ? int(*url->m_port) : -1, c.port);
        EXPECT_EQ(url->m_authority, c.authority);
        EXPECT_EQ(url->path_and_query(), c.path_and_query);
    }
    EXPECT_EQ(WebUrl::parse("https://[::1]/")->bare_host(), "::1");
}

TEST(WebUrl, TextsThatAreNoAbsoluteUrlFail) {
    for (const char* text : {"", "not a url", "/relative/path", "https://exa mple.com/"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WebUrl::parse(text));
    }
}

}  // namespace
