#pragma once
// A DSN, "scheme://<public key>@<host>[:port]/[path/]<project>": where envelopes go and the key
// that authenticates them.

#include <optional>
#include <string>
#include <string_view>

namespace sentry_standin {

struct Dsn {
    std::string scheme;
    std::string public_key;
    std::string host;         // as the URL writes it (an IPv6 address in brackets)
    std::string port;         // empty for the scheme's own
    std::string path_prefix;  // the path before the project, without a trailing "/"
    std::string project;

    // http or https, a non-empty key without a password, a host and a project; else none.
    static std::optional<Dsn> parse(std::string_view text);
    // "scheme://host[:port]": the destination without its credentials.
    std::string origin() const;
    // origin + path prefix + "/api/<project>/envelope/".
    std::string envelope_url() const;
    // A file name naming the destination (no key): the outbox of its envelopes.
    std::string outbox_name() const;
};

}  // namespace sentry_standin
