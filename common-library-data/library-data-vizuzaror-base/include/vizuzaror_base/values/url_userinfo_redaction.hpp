#pragma once
// Texts that may carry a URL with credentials (a DSN's public key, a user and password) before
// they reach a log, a record or standard output: the user part of every URL's authority shows as
// "<redacted>", the rest of the text stays as it is.

#include <string>
#include <string_view>

namespace vizuzaror_base {

inline constexpr std::string_view kRedactedText = "<redacted>";

// Every "scheme://userinfo@host..." in the text becomes "scheme://<redacted>@host...": a scheme
// is a letter followed by letters, digits, "+", "-" or ".", and the authority runs from "://" to
// the first "/", "?", "#", white space, quote or angle bracket. A URL without a user part, and
// everything outside the authorities, stay as they are.
std::string redact_url_userinfo(std::string_view text);

}  // namespace vizuzaror_base
