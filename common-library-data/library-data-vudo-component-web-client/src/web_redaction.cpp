/*
 * Turns URLs and header fields into text for output with their secrets masked. URLs go through the
 * shared redaction helper; header values are replaced by name, compared without regard to ASCII
 * case, while the field name stays visible.
 */
#include "vudo_web_client/web_redaction.hpp"

#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/url_secret_redaction.hpp"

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
    return vizuzaror_base::redact_url_secrets(text);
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
    // Each field ends in a comma, and the one-line form drops the last: {"a": "1", "b": "2"}. The
    // pretty form keeps it before the closing line, and no fields give "{}" in both.
    if (!fields.empty() && !pretty) out.pop_back();
    out += pretty && !fields.empty() ? "\n}" : "}";
    return out;
}

}  // namespace vudo_web_client
