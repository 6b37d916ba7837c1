#pragma once
// Texts of URLs and header maps that may reach a log, a record, an error or standard output:
// secrets stay out. A URL keeps its scheme, host, port, path and query keys; user information
// and the fragment are dropped and every query value shows as "<redacted>". A header map shows the
// values of Authorization, Cookie and Set-Cookie as "<redacted>".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vudo_web_client {

struct WebRedaction {
    static constexpr std::string_view kRedacted = "<redacted>";

    // The URL with its secrets replaced; a text that does not parse as a URL is kept only up to
    // its first "?" and without anything before an "@" of its authority.
    static std::string url(std::string_view text);
    // The header map's debug form: {"name": "value", ...}, one field per line when pretty.
    static std::string header_map_debug(
        const std::vector<std::pair<std::string, std::string>>& fields, bool pretty);
};

}  // namespace vudo_web_client
