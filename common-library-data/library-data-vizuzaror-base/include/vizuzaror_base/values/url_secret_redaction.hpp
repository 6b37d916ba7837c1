#pragma once
// One URL's text as it may reach a log, a record, an error or standard output: it keeps its
// scheme, host, port, path and query keys; the user information and the fragment are dropped and
// every query value shows as "<redacted>". A text that does not parse as a URL is kept only up to
// its first "?" and without anything before an "@" of its authority.

#include <string>
#include <string_view>

namespace vizuzaror_base {

std::string redact_url_secrets(std::string_view text);

}  // namespace vizuzaror_base
