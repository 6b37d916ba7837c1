/*
 * Removes user info and fragment from a URL and replaces its query values, while the query keys
 * stay readable. Text that does not parse as a URI reference gets plain string cuts instead.
 */
#include "vizuzaror_base/values/url_secret_redaction.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

namespace vizuzaror_base {

std::string redact_url_secrets(std::string_view text) {
    auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) {
        std::string kept(text.substr(0, text.find('?')));
        const std::size_t scheme = kept.find("://");
        const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
        const std::size_t at = kept.find('@', start);
        // An `@` after the first slash belongs to the path and stays. Without a slash, find gives
        // npos, which is greater than `at`.
        if (at != std::string::npos && kept.find('/', start) > at)
            kept.erase(start, at + 1 - start);
        return kept;
    }
    boost::urls::url url(*parsed);
    url.remove_userinfo();
    url.remove_fragment();
    std::string query;
    for (const auto& param : url.encoded_params()) {
        if (!query.empty()) query += '&';
        query += param.key;
        if (param.has_value) query += "=" + std::string(kRedactedText);
    }
    // Read before remove_query, which would clear it.
    const bool had_query = url.has_query();
    url.remove_query();
    std::string out(url.buffer());
    if (had_query) out += "?" + query;
    return out;
}

}  // namespace vizuzaror_base
