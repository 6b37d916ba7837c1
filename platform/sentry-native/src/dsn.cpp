/*
 * Splits a DSN into its parts and derives from them the upload URL and the outbox directory name.
 */
#include "dsn.hpp"

#include <boost/url/parse.hpp>

namespace sentry_standin {

std::optional<Dsn> Dsn::parse(std::string_view text) {
    auto parsed = boost::urls::parse_absolute_uri(text);
    if (!parsed) return std::nullopt;
    const auto& url = *parsed;
    Dsn dsn;
    dsn.scheme = std::string(url.scheme());
    if (dsn.scheme != "http" && dsn.scheme != "https") return std::nullopt;
    if (!url.has_userinfo() || url.has_password()) return std::nullopt;
    dsn.public_key = std::string(url.encoded_user());
    dsn.host = std::string(url.encoded_host_and_port());
    if (url.has_port()) {
        dsn.port = std::string(url.port());
        // Cuts the port and its colon: "example.com:8080" has 16 characters, less 4 and 1 leaves
        // the 11 of "example.com".
        dsn.host.resize(dsn.host.size() - dsn.port.size() - 1);
    }
    std::string path(url.encoded_path());
    while (!path.empty() && path.back() == '/') path.pop_back();
    // With trailing slashes gone, "/a/b/42" gives project "42" and prefix "/a/b", while "/42"
    // gives an empty prefix.
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos) return std::nullopt;
    dsn.project = path.substr(cut + 1);
    dsn.path_prefix = path.substr(0, cut);
    if (dsn.public_key.empty() || dsn.host.empty() || dsn.project.empty() || url.has_query() ||
        url.has_fragment())
        return std::nullopt;
    return dsn;
}

std::string Dsn::origin() const { return scheme + "://" + host + (port.empty() ? "" : ":" + port); }

std::string Dsn::envelope_url() const {
    return origin() + path_prefix + "/api/" + project + "/envelope/";
}

// Without a port the scheme stands in for it, as in "outbox-https-example.com-https-42". Replacing
// the slashes of the prefix keeps the result a single directory name.
std::string Dsn::outbox_name() const {
    std::string name = "outbox-" + scheme + "-" + host + "-" + (port.empty() ? scheme : port) +
                       path_prefix + "-" + project;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return name;
}

}  // namespace sentry_standin
