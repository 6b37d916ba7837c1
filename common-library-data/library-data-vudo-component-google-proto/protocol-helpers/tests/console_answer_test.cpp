// Launch answers between console tags: writing, reading from noisy output, and a child process's
// answer read by its parent.

#include <gtest/gtest.h>

#include "test_probe.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_proto_helpers/service_parameter_response.hpp"

namespace {

using namespace vudo_proto_helpers;
using Method = ServiceParameterResponseMethod;

ServiceParameterResponse sample_answer() {
    ServiceParameterResponse answer;
    answer.proto_build_info.proto_build_time_stamp = "2025-06-04T16:05:50.089084+0800-Fz0";
    answer.current_web_socket_listening_port = 20188;
    answer.launch_time_micro_sec = 1234567;
    answer.directory_config.service_rooting_directory_path = "/root/dir";
    answer.service_socket_process_id = 4242;
    answer.service_web_client_type = 11;
    return answer;
}

std::string proto_hex(const ServiceParameterResponse& answer) {
    return vizuzaror_base::proto_to_compress_url_safe_string(answer);
}

TEST(ConsoleTags, WrapWithNothingBetween) {
    EXPECT_EQ(Method::include_proto_bin_content("AB"), "[launch-parameter]AB[/launch-parameter]");
    EXPECT_EQ(Method::include_proto_bin_content("AB").size(), 39u);
    EXPECT_EQ(Method::include_json_bin_content("7B7D"),
              "[service-json-launched]7B7D[/service-json-launched]");
}

TEST(ConsoleAnswerParse, ContentBetweenTheFirstTagsOfNoisyText) {
    const std::string line = Method::to_proto_console_line(sample_answer());
    ServiceParameterResponse other = sample_answer();
    other.current_web_socket_listening_port = 1;
    const std::string text =
        "noise [x]\nlog line " + line + " trailing\n" + Method::to_proto_console_line(other) + "\n";
    const auto parsed = Method::parse_from_console_output(text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().detailed();
    EXPECT_EQ(*parsed, sample_answer());
}

TEST(ConsoleAnswerParse, LowerCaseContentReads) {
    std::string hex = proto_hex(sample_answer());
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Method::parse_from_console_output(Method::include_proto_bin_content(hex)),
              sample_answer());
}

struct BadText {
    std::string text;
    std::string words;
};

TEST(ConsoleAnswerParse, ForeignTextFailsWithItsReason) {
    const std::string hex = proto_hex(sample_answer());
    const std::vector<BadText> cases = {
        {"no answer here", "value_unwrap_position is empty"},
        {"[launch-parameter]" + hex, "value_unwrap_position is empty"},
        {"[/launch-parameter]x[launch-parameter]" + hex, "index out: 38, 0, [/launch-parameter]x"},
        {Method::include_json_bin_content(hex), "value_unwrap_position is empty"},
        {Method::include_proto_bin_content("ZZ"), "CrateError"},
        {Method::include_proto_bin_content("0A05"), "proto decode error: "},
        // An empty or truncated answer is not an answer of defaults.
        {Method::include_proto_bin_content(""), "CrateError"},
        {Method::include_proto_bin_content(hex.substr(1)), "CrateError"},
    };
    for (const auto& c : cases) {
        const auto parsed = Method::parse_from_console_output(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_NE(parsed.error().detailed().find(c.words), std::string::npos)
            << parsed.error().detailed();
    }
}

TEST(ConsoleAnswerParse, JsonFormIsPrettyJsonInHex) {
    const std::string line = Method::to_json_console_line(sample_answer());
    ASSERT_EQ(line.find('\n'), std::string::npos);
    const std::string content =
        line.substr(Method::kJsonOpenTag.size(),
                    line.size() - Method::kJsonOpenTag.size() - Method::kJsonCloseTag.size());
    const auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(content);
    ASSERT_TRUE(bytes.has_value());
    const std::string json(bytes->begin(), bytes->end());
    EXPECT_EQ(json, sample_answer().to_json_pretty());
    EXPECT_NE(json.find("\n    \"current_web_socket_listening_port\": 20188"), std::string::npos)
        << json;
    EXPECT_EQ(Method::parse_from_console_json_output("x" + line + "y"), sample_answer());
    EXPECT_FALSE(Method::parse_from_console_output(line).has_value());
}

TEST(ConsoleAnswerMeta, NeedsTypeAndProcessId) {
    const auto meta = Method::to_web_socket_client_service_meta(sample_answer());
    ASSERT_TRUE(meta.has_value());
    EXPECT_EQ(meta->to_console_argument_value_string(), "11:4242");
    ServiceParameterResponse no_type = sample_answer();
    no_type.service_web_client_type.reset();
    no_type.service_socket_process_id.reset();
    const auto missing = Method::to_web_socket_client_service_meta(no_type);
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().detailed().find("Option<i32>"), std::string::npos)
        << missing.error().detailed();
    ServiceParameterResponse no_process = sample_answer();
    no_process.service_socket_process_id.reset();
    const auto missing_process = Method::to_web_socket_client_service_meta(no_process);
    ASSERT_FALSE(missing_process.has_value());
    EXPECT_NE(missing_process.error().detailed().find("Option<u32>"), std::string::npos);
    ServiceParameterResponse unknown = sample_answer();
    unknown.service_web_client_type = 3;
    EXPECT_EQ(unknown.get_service_web_client_type(), ProtoClientType::WebClientUnknown);
}

// A child prints its answer among other output; the parent reads it from the whole console text.
TEST(ConsoleAnswerProcess, ParentReadsTheChildsAnswer) {
    const test_support::ScratchDirectory scratch;
    const auto run = launch_test::run_probe(
        {"--log-level=info", "--rooting-directory=" + (scratch / "answer-root")},
        {"VUDO_PROBE_MODE=answer", "VUDO_PROBE_CLIENT_TYPE=11", "VUDO_PROBE_PORT=20188"});
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NE(run.line("probe-done"), "<missing>") << run.out;
    EXPECT_NE(run.out.find("service launched: [launch-parameter]"), std::string::npos) << run.out;
    const auto answer = Method::parse_from_console_output(run.out);
    ASSERT_TRUE(answer.has_value()) << answer.error().detailed();
    EXPECT_EQ(answer->current_web_socket_listening_port, 20188u);
    EXPECT_EQ(answer->service_web_client_type, 11);
    ASSERT_TRUE(answer->service_socket_process_id.has_value());
    EXPECT_GT(*answer->service_socket_process_id, 0u);
    EXPECT_FALSE(answer->proto_build_info.compiled_time_stamp_from_binary.empty());
    EXPECT_EQ(answer->proto_build_info.native_build_info.compiled_target_string,
              vizuzaror_base::kTargetTriple);
    EXPECT_NE(
        answer->directory_config.service_rooting_directory_path.value_or("").find("answer-root"),
        std::string::npos);
    const auto json = Method::parse_from_console_json_output(run.out);
    ASSERT_TRUE(json.has_value()) << json.error().detailed();
    EXPECT_EQ(*json, *answer);
    // Every console message is one whole line: no answer is cut by another write.
    EXPECT_NE(run.out.find("\n" + Method::to_proto_console_line(*answer) + "\n"), std::string::npos)
        << run.out;
}

}  // namespace
