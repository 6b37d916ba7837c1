#include "vudo_web_client/web_redaction.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_web_client {

namespace {

bool secret_field(std::string_view name) {
    return vizuzaror_base::ascii_lower_equal(name, "authorization") ||
           vizuzaror_base::ascii_lower_equal(name, "cookie") ||
           vizuzaror_base::ascii_lower_equal(name, "set-cookie") ||
           vizuzaror_base::ascii_lower_equal(name, "proxy-authorization");
}

}  // namespace

std::string WebRedaction::url(std::string_view text) {
    auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) {
        std::string kept(text.substr(0, text.find('?')));
        const std::size_t scheme = kept.find("://");
        const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
        const std::size_t at = kept.find('@', start);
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
        if (param.has_value) query += "=" + std::string(kRedacted);
    }
    const bool had_query = url.has_query();
    url.remove_query();
    std::string out(url.buffer());
    if (had_query) out += "?" + query;
    return out;
}

std::string WebRedaction::header_map_debug(
    const std::vector<std::pair<std::string, std::string>>& fields, bool pretty) {
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [name, value] = fields[i];
        out += pretty ? "\n    " : (i == 0 ? "" : " ");
        out += vizuzaror_base::debug_quoted(name) + ": " +
               vizuzaror_base::debug_quoted(secret_field(name) ? kRedacted : value) + ",";
    }
    if (!fields.empty() && !pretty) out.pop_back();
    out += pretty && !fields.empty() ? "\n}" : "}";
    return out;
}

}  // namespace vudo_web_client
