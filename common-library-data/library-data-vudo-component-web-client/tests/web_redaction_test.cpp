#include "vudo_web_client/web_redaction.hpp"

#include <gtest/gtest.h>

namespace {

using vudo_web_client::WebRedaction;

TEST(WebRedaction, UrlsLoseUserInformationQueryValuesAndFragments) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"https://cdn.test/a/b.zip", "https://cdn.test/a/b.zip"},
        {"https://cdn.test/f?token=s3cret&x=1", "https://cdn.test/f?token=<redacted>&x=<redacted>"},
        {"https://user:pass@cdn.test:8443/f?sig=abc#frag",
         "https://cdn.test:8443/f?sig=<redacted>"},
        {"http://127.0.0.1/f?flag", "http://127.0.0.1/f?flag"},
        {"https://cdn.test/f?", "https://cdn.test/f?"},
        {"not a url?token=s3cret", "not a url"},
        {"https://user:pass@bad host/f?token=x", "https://bad host/f"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebRedaction::url(c.text), c.shown) << c.text;
}

TEST(WebRedaction, SecretHeaderValuesAreHidden) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Content-Length", "5"}, {"Set-Cookie", "id=1"}, {"authorization", "Bearer x"}};
    EXPECT_EQ(
        WebRedaction::header_map_debug(fields, false),
        R"({"Content-Length": "5", "Set-Cookie": "<redacted>", "authorization": "<redacted>"})");
    EXPECT_EQ(WebRedaction::header_map_debug(fields, true),
              "{\n    \"Content-Length\": \"5\",\n    \"Set-Cookie\": \"<redacted>\",\n    "
              "\"authorization\": \"<redacted>\",\n}");
    EXPECT_EQ(WebRedaction::header_map_debug({}, true), "{}");
}

}  // namespace
