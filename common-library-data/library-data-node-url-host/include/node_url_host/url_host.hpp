#pragma once
// The host of a URL as the URL standard's parser reads it, the parser of Node's `URL`, so that an
// add-on sees the host that the interface's own code sees in the same text. Only what decides the
// host is read: the scheme, the authority (user information, host, port) and the file scheme's
// forms; a path, query or fragment never makes the standard refuse a URL.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace node_url_host {

struct UrlHost {
    // The URL as the parser reads it: without leading and trailing C0 controls and spaces, and
    // without tabs and line breaks anywhere.
    std::string text;
    // The scheme, in lower case.
    std::string scheme;
    // The host in the standard's serialised form: a domain in lower-case ASCII (an international
    // name through UTS #46), an IPv4 address in dotted decimal (also when written in hexadecimal,
    // octal or with fewer parts), an IPv6 address in brackets in its shortest form, the host of a
    // scheme the standard does not know (an opaque host) as written with controls and non-ASCII
    // bytes percent-encoded, "" for an empty host (file:///x, foo:///x).
    std::string host;
    // Where the host is written in `text`.
    std::size_t host_begin = 0;
    std::size_t host_end = 0;
};

// The host of an absolute URL; nothing for a text that the standard refuses (no scheme, a host or
// port that it refuses, as 1.2.3.4.5, 999.1.1.1 or a port of 65536) and for a URL without a host
// (about:blank, mailto:a@b.c).
std::optional<UrlHost> parse_url_host(std::string_view url);

}  // namespace node_url_host
