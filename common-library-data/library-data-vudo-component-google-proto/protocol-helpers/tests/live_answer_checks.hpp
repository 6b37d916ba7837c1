#pragma once
// Checks that an answer table matches the schema of its command set: every row's command is the
// reply index member at the row's place, our default answer of the command is its success
// member, the row's failure reply decodes as that command's failure, and protoc names both
// members as the schema declares them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "outside_tool.hpp"
#include "test_support.hpp"
#include "vudo_google_proto/type_facts.hpp"
#include "vudo_proto_helpers/live_answer_table.hpp"

namespace live_answer_checks {

// protoc's reading of `wire` as `type`, by the schema file `index_file` and its imports. The
// descriptor set of each index file is written once, into a directory that goes when the test
// program ends.
inline std::string protoc_reading(const std::string& index_file, std::string_view type,
                                  std::span<const std::uint8_t> wire) {
    static const test_support::ScratchDirectory sets;
    const std::string set =
        sets / ("answer-set-" + std::to_string(std::hash<std::string>{}(index_file)) + ".pb");
    if (!std::filesystem::exists(set)) {
        EXPECT_TRUE(outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" +
                                          VIRAV_PROTOC +
                                          "' --include_imports --descriptor_set_out='" + set +
                                          "' -I. " + index_file,
                                      "")
                        .has_value());
    }
    return outside_tool::run(std::string("'") + VIRAV_PROTOC + "' --decode=" + std::string(type) +
                                 " --descriptor_set_in='" + set + "' 2>&1",
                             std::string(wire.begin(), wire.end()))
        .value_or("protoc failed");
}

// `oneof` gives the reply index's oneof of a message; the member texts are the schema's
// success and failure member names with N for the command number, and `reason` gives the name
// of the failure message's text field for a command.
template <class Response, class Oneof, class Reason>
void expect_table_matches_schema(std::span<const vudo_proto_helpers::LiveAnswerRow> table,
                                 const std::string& index_file, Oneof oneof,
                                 const std::string& success_name, const std::string& failed_name,
                                 Reason reason) {
    using Variant =
        typename std::remove_cvref_t<decltype(oneof(std::declval<Response&>()))>::value_type;
    const auto alternatives = vudo_google_proto::default_enum_vector<Variant>();
    ASSERT_EQ(alternatives.size(), table.size());
    const auto named = [](std::string pattern, const std::string& n) {
        pattern.replace(pattern.find('N'), 1, n);
        return pattern;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& row = table[i];
        const std::string n = std::to_string(row.m_command);
        Response answer;
        oneof(answer) = alternatives[i];
        const auto wire = answer.encode_to_vec();
        const auto success =
            vudo_proto_helpers::LiveAnswerCheck::answered(wire, table, row.m_command);
        ASSERT_TRUE(success.has_value()) << n << ": " << success.error().compact();
        EXPECT_EQ(success->m_state_number, row.m_success) << n;
        EXPECT_NE(protoc_reading(index_file, Response::kProtoName, wire)
                      .find(named(success_name, n) + " {"),
                  std::string::npos)
            << n;

        const auto failed = vudo_proto_helpers::LiveAnswerCheck::failed_reply(row, "x");
        auto decoded = Response::decode(failed);
        ASSERT_TRUE(decoded.has_value()) << n;
        EXPECT_EQ(oneof(*decoded)->index(), i) << n;
        const std::string text = protoc_reading(index_file, Response::kProtoName, failed);
        EXPECT_NE(text.find(named(failed_name, n) + " {\n    " + reason(row.m_command) + ": \"x\""),
                  std::string::npos)
            << text;
    }
}

}  // namespace live_answer_checks
