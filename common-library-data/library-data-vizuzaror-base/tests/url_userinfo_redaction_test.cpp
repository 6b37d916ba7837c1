#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using vizuzaror_base::redact_url_userinfo;

struct RedactionCase {
    std::string text;
    std::string redacted;
};

TEST(UrlUserinfoRedaction, TheUserPartOfEveryUrlIsReplacedAndTheRestKept) {
    const RedactionCase cases[] = {
        {"https://0123456789abcdef0123456789abcdef@report.example.com/41",
         "https://<redacted>@report.example.com/41"},
        {"--built-in-dsn=https://key@127.0.0.2:8080/41",
         "--built-in-dsn=https://<redacted>@127.0.0.2:8080/41"},
        {"http://user:pass@host:1/a?b=c#d", "http://<redacted>@host:1/a?b=c#d"},
        // The last "@" of the authority ends the user part; one in the path is not in it.
        {"ftp://a@b@host/x@y", "ftp://<redacted>@host/x@y"},
        {"https://host/path@thing", "https://host/path@thing"},
        {"https://host", "https://host"},
        {"no url here @ all", "no url here @ all"},
        {"://key@host", "://key@host"},
        {"1http://key@host", "1http://<redacted>@host"},
        // Two URLs, one inside a quoted debug text.
        {"m_dsn: \"https://k@a/1\", other: git+ssh://me@b/c",
         "m_dsn: \"https://<redacted>@a/1\", other: git+ssh://<redacted>@b/c"},
        {"x\\\"https://k@h\\\"", "x\\\"https://<redacted>@h\\\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_url_userinfo(c.text), c.redacted) << c.text;
}

}  // namespace
