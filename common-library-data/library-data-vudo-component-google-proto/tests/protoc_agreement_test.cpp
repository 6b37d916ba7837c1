// protoc, run on the same schema files, reads what we write and writes what we read.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "test_support.hpp"
#include "type_registry.hpp"

namespace proto_test {
namespace {

// Our default bytes decode in protoc without a missing-field warning, and protoc's re-encoding
// of its text form gives the same bytes. A default that holds an undeclared enum number (a
// oneof's enum member starts at 0) shows in protoc's text as an unknown field, which its text
// reader cannot take back; those texts are only decoded.
TEST(ProtocAgreement, DefaultOfEveryMessage) {
    const std::regex unknown_field(R"((^|\n) *[0-9]+: )");
    int reencoded = 0;
    for (const auto& c : all_type_checks()) {
        const auto ours = c.default_bytes();
        const auto text = protoc_decode(c.proto_name, ours);
        ASSERT_TRUE(text.ok) << c.proto_name << ": " << text.err;
        EXPECT_EQ(text.err, "") << c.proto_name;
        if (std::regex_search(text.out, unknown_field)) continue;
        ++reencoded;
        const auto again = protoc_encode(c.proto_name, text.out);
        ASSERT_TRUE(again.ok) << c.proto_name << ": " << again.err;
        EXPECT_EQ(to_hex(as_bytes(again.out)), to_hex(ours)) << c.proto_name;
    }
    EXPECT_GT(reencoded, 100);
}

// Populated samples in protoc's text form: protoc's bytes decode with us and re-encode to
// exactly the same bytes.
TEST(ProtocAgreement, PopulatedSamples) {
    int seen = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VIRAV_TEST_DATA) + "/samples")) {
        const std::string text = read_file(entry.path().string());
        const std::string type = text.substr(2, text.find('\n') - 2);
        const auto* checks = find_type_checks(type);
        ASSERT_NE(checks, nullptr) << entry.path();
        const auto bytes = protoc_encode(type, text);
        ASSERT_TRUE(bytes.ok) << entry.path() << ": " << bytes.err;
        const auto theirs = as_bytes(bytes.out);
        EXPECT_EQ(to_hex(checks->round_trip(theirs)), to_hex(theirs)) << entry.path();
        ++seen;
    }
    EXPECT_GT(seen, 30);
}

}  // namespace
}  // namespace proto_test
