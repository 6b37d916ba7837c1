// One table of URLs and their hosts, read by this library and by node's own URL, which must agree
// with the table: IPv4 numeric forms, IPv6 compression, percent-encoded and international hosts,
// the forms of the special schemes without their slashes or with backslashes, user information
// and ports, opaque hosts of other schemes, file URLs, and the hosts and ports that the standard
// refuses.
#include "node_url_host/url_host.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside_tool.hpp"

namespace {

using node_url_host::parse_url_host;

struct HostCase {
    const char* url;
    // Null: the standard refuses the URL (node's URL throws).
    const char* host;
};

const std::vector<HostCase> kCases = {
    // IPv4 in its numeric forms, and numbers that are no address.
    {"https://127.1/", "127.0.0.1"},
    {"http://2130706433/", "127.0.0.1"},
    {"http://0x7f.1/", "127.0.0.1"},
    {"http://0X7f.0x0.0x0.0x1/", "127.0.0.1"},
    {"http://0177.0.0.1/", "127.0.0.1"},
    {"http://0300.0250.0.1/", "192.168.0.1"},
    {"http://127.0.0.0x1/", "127.0.0.1"},
    {"http://0xffffffff/", "255.255.255.255"},
    {"http://0/", "0.0.0.0"},
    {"http://0x/", "0.0.0.0"},
    {"http://0x.0x.0/", "0.0.0.0"},
    {"http://1.2.3.4./", "1.2.3.4"},
    {"http://1.2.3.4../", "1.2.3.4.."},
    {"http://1.2.3.4.5.com/", "1.2.3.4.5.com"},
    {"http://256.com/", "256.com"},
    {"http://1.a/", "1.a"},
    {"http://1.2.3.4.5/", nullptr},
    {"http://999.1.1.1/", nullptr},
    {"http://1.2.3.256/", nullptr},
    {"http://1.2.65536/", nullptr},
    {"http://1.16777216/", nullptr},
    {"http://4294967296/", nullptr},
    {"http://0x100000000/", nullptr},
    {"http://99999999999999999999999/", nullptr},
    {"http://1.2.3.09/", nullptr},
    {"http://09/", nullptr},
    {"http://foo.09/", nullptr},
    {"http://foo.0x/", nullptr},
    {"http://a.0/", nullptr},
    {"http://.1.2.3/", nullptr},
    {"http://1..2/", nullptr},
    {"http://192.168.0.1.0x/", nullptr},
    // IPv6: compression, embedded IPv4, letter case, and what is none.
    {"http://[::FFFF:127.0.0.1]/", "[::ffff:7f00:1]"},
    {"http://[2001:DB8:0:0::1]:8080/", "[2001:db8::1]"},
    {"http://[1:0:0:0:0:0:0:1]/", "[1::1]"},
    {"http://[0:0:1:0:0:0:1:0]/", "[0:0:1::1:0]"},
    {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
    {"http://[1:0:0:4:0:0:7:8]/", "[1::4:0:0:7:8]"},
    {"http://[1:2:3:4:5:6:7:8]/", "[1:2:3:4:5:6:7:8]"},
    {"http://[::1:0:0:0]/", "[::1:0:0:0]"},
    {"http://[0::0:0:1]/", "[::1]"},
    {"http://[1::]/", "[1::]"},
    {"http://[::]/", "[::]"},
    {"http://[::1.2.3.4]/", "[::102:304]"},
    {"http://[1:2:3:4:5:6:1.2.3.4]/", "[1:2:3:4:5:6:102:304]"},
    {"http://user@[::1]:8/", "[::1]"},
    {"foo://[::1]/", "[::1]"},
    {"http://[1:2:3:4:5:6:7:8:9]/", nullptr},
    {"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr},
    {"http://[::1.2.3]/", nullptr},
    {"http://[::1.2.3.4.5]/", nullptr},
    {"http://[::01.2.3.4]/", nullptr},
    {"http://[1:::2]/", nullptr},
    {"http://[12345::]/", nullptr},
    {"http://[:1]/", nullptr},
    {"http://[1:]/", nullptr},
    {"http://[::1]x/", nullptr},
    {"http://[::1/", nullptr},
    {"http://[::1%25eth0]/", nullptr},
    {"foo://[zz]/", nullptr},
    // Domains: letter case, percent-encoding, international names, characters no domain holds.
    {"https://example.com:8443/a?b=c", "example.com"},
    {"HTTP://EXAMPLE.COM", "example.com"},
    {"http://example.com./", "example.com."},
    {"http://ex%41mple.com/", "example.com"},
    {"http://a.b%2ec/", "a.b.c"},
    {"http://%31%32%37.0.0.1/", "127.0.0.1"},
    {"http://%30x7f.1/", "127.0.0.1"},
    {"http://1.2.3.4%2e/", "1.2.3.4"},
    {"http://a%41:8080/", "aa"},
    {"http://a%C3%A9.com/", "xn--a-bga.com"},
    {"http://%E2%98%83.net/", "xn--n3h.net"},
    {"https://b\xc3\xbc\x63her.example/", "xn--bcher-kva.example"},
    {"https://B\xc3\x9c\x43HER.example/", "xn--bcher-kva.example"},
    {"http://XN--BCHER-KVA.example/", "xn--bcher-kva.example"},
    {"http://fa\xc3\x9f.de/", "xn--fa-hia.de"},
    {"http://\xe2\x98\x83.net/", "xn--n3h.net"},
    {"http://\xef\xbd\x85\xef\xbd\x98\xef\xbd\x81\xef\xbd\x8d\xef\xbd\x90\xef\xbd\x8c\xef\xbd\x85"
     ".com/",
     "example.com"},
    {"http://\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97.0.0.1/", "127.0.0.1"},
    {"http://\xef\xbb\xbf"
     "example.com/",
     "example.com"},
    {"http://-a-.com/", "-a-.com"},
    {"http://ab--c.com/", "ab--c.com"},
    {"http://xn--ls8h.la/", "xn--ls8h.la"},
    {"http://xn--a.com/", nullptr},
    {"http://xn--/", nullptr},
    {"http://ex\xe2\x80\x8d"
     "ample.com/",
     nullptr},
    {"http://%C2%AD/", nullptr},
    {"http://%FF.net/", nullptr},
    {"http://ex%2Fample.com/", nullptr},
    {"http://ex%zzample.com/", nullptr},
    {"http://a%2520b/", nullptr},
    {"http://a%20b/", nullptr},
    {"http://%00/", nullptr},
    {"http://example.com%00/", nullptr},
    {"http://a b/", nullptr},
    {"http://ex^ample/", nullptr},
    {"http://a\x01"
     "b/",
     nullptr},
    // The special schemes without slashes, with more of them or with backslashes; white space.
    {"https:example.com/p", "example.com"},
    {"ws:example.com", "example.com"},
    {"https:///example.com", "example.com"},
    {"http:\\\\example.com\\x", "example.com"},
    {"http://exa\\mple.com/", "exa"},
    {"  http://example.com  ", "example.com"},
    {"http://exa\tmple.com/", "example.com"},
    {"http://exa\nmple.com/", "example.com"},
    {"http:", nullptr},
    // User information and ports.
    {"http://user:pw@host.com:80/", "host.com"},
    {"http://a@b@c/", "c"},
    {"http://a#@b/", "a"},
    {"http://a?@b/", "a"},
    {"http://a/@b/", "a"},
    {"http://a:65535/", "a"},
    {"http://a:00080/", "a"},
    {"http://a:/", "a"},
    {"http://a:65536/", nullptr},
    {"http://a:8o/", nullptr},
    {"http://@/", nullptr},
    {"http://user@/", nullptr},
    {"http://:80/", nullptr},
    {"foo://a:99999/", nullptr},
    {"foo://:80/", nullptr},
    // Opaque hosts of other schemes: as written, controls and non-ASCII bytes encoded.
    {"foo://Example.COM/x", "Example.COM"},
    {"SC://A/", "A"},
    {"foo://ex%41mple/", "ex%41mple"},
    {"sc://%/", "%"},
    {"foo://a%00b/", "a%00b"},
    {"foo://a\x01"
     "b/",
     "a%01b"},
    {"foo://a\xc3\xa9/", "a%C3%A9"},
    {"foo:///x", ""},
    {"foo://", ""},
    {"foo://a b/", nullptr},
    {"foo://ex^ample/", nullptr},
    {"foo://ex\\ample/", nullptr},
    // File URLs: an empty host without two slashes, for a drive letter and for localhost.
    {"file:///etc/hosts", ""},
    {"file://LOCALHOST/x", ""},
    {"file://Example.com/x", "example.com"},
    {"file://%41/", "a"},
    {"file://[::1]/", "[::1]"},
    {"file://C:/x", ""},
    {"file:\\\\host\\x", "host"},
    {"file:/x", ""},
    {"file:", ""},
    {"file://a:80/", nullptr},
    // No host at all, and no URL.
    {"about:blank", ""},
    {"mailto:a@b.c", ""},
    {"javascript:alert(1)", ""},
    {"not a url", nullptr},
    {"/relative/path", nullptr},
    {"1http://a/", nullptr},
    {"", nullptr},
};

// The URLs as a JSON array of strings.
std::string json_array(const std::vector<HostCase>& cases) {
    std::string json = "[";
    for (const HostCase& one : cases) {
        if (json.size() > 1) json += ',';
        json += '"';
        for (const char c : std::string(one.url)) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (byte < 0x20) {
                constexpr std::string_view kHex = "0123456789abcdef";
                json += "\\u00";
                json += kHex[byte >> 4];
                json += kHex[byte & 0xF];
            } else {
                json += c;
            }
        }
        json += '"';
    }
    return json + "]";
}

constexpr const char* kRefused = "<refused>";

TEST(UrlHost, TheTableIsWhatNodesUrlGives) {
    const std::string script =
        "const urls = JSON.parse(require('fs').readFileSync(0, 'utf8'));"
        "for (const url of urls) {"
        "  let host; try { host = new URL(url).hostname; } catch { host = '<refused>'; }"
        "  console.log(host);"
        "}";
    const auto output = outside_tool::run(std::string("'") + VIRAV_NODE + "' -e \"" + script + "\"",
                                          json_array(kCases));
    ASSERT_TRUE(output) << "node did not run";
    const std::vector<std::string> hosts = outside_tool::lines_of(*output);
    ASSERT_EQ(hosts.size(), kCases.size());
    for (std::size_t index = 0; index < kCases.size(); ++index)
        EXPECT_EQ(hosts[index], kCases[index].host ? kCases[index].host : kRefused)
            << kCases[index].url;
}

TEST(UrlHost, TheTableIsWhatTheParserGives) {
    for (const HostCase& one : kCases) {
        const auto parsed = parse_url_host(one.url);
        if (!one.host) {
            EXPECT_FALSE(parsed) << one.url << " gives " << parsed->host;
            continue;
        }
        // A URL without a host (about:blank) is none to the parser, an empty one to node.
        EXPECT_EQ(parsed ? parsed->host : "", one.host) << one.url;
    }
}

TEST(UrlHost, TheHostIsPlacedInTheTextTheParserRead) {
    const struct {
        const char* url;
        const char* text;
        const char* written;
    } cases[] = {
        {"https://user@Example.COM:8443/a", "https://user@Example.COM:8443/a", "Example.COM"},
        {" https:ex%41mple.com/p ", "https:ex%41mple.com/p", "ex%41mple.com"},
        {"http://[::1]/", "http://[::1]/", "[::1]"},
        {"http://exa\tmple.com/", "http://example.com/", "example.com"},
        {"file:///x", "file:///x", ""},
    };
    for (const auto& one : cases) {
        const auto parsed = parse_url_host(one.url);
        ASSERT_TRUE(parsed) << one.url;
        EXPECT_EQ(parsed->text, one.text);
        EXPECT_EQ(parsed->text.substr(parsed->host_begin, parsed->host_end - parsed->host_begin),
                  one.written);
    }
    EXPECT_EQ(parse_url_host("HTTPS://a/")->scheme, "https");
}

}  // namespace
