// The launch-parameter intake: what the parameter seeds into the process settings, and how the
// settings' own arguments compete with it.
#include <gtest/gtest.h>

#include "host_stage.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace {

using engine_host_e2e::HostStage;
using vudo_proto_helpers::ServiceParameterRequest;
using vudo_proto_helpers::ServiceParameterRequestMethod;

// Passed in every run here. The tests then expect exit code 0, so the program has to end by
// itself: a run killed at the deadline has no exit code.
const std::string kVerez = "--process-category=WebClientVerezClient";

std::string intake_launch_argument(const ServiceParameterRequest& request) {
    return ServiceParameterRequestMethod::to_launch_argument(request);
}

// The line that reports how a setting was resolved, from its short type name to the line end.
std::string resolution_of(const std::string& out, const std::string& setting) {
    // The space after the name keeps a setting from matching a longer name that starts the same
    // way. The first report of the setting is used.
    const std::size_t at = out.find("method_or_default_type: " + setting + " ");
    if (at == std::string::npos) return "";
    const std::size_t using_at = out.find(", using: ", at);
    // The value may span several lines, so the slice ends where the next setting's report begins,
    // or at the end of the output.
    const std::size_t end = out.find("\nmethod_or_default_type: ", using_at);
    return out.substr(using_at, end == std::string::npos ? std::string::npos : end - using_at);
}

TEST(Intake, LogLevelFromTheParameterUnlessItsArgumentIsGiven) {
    struct Case {
        std::int32_t level;
        std::vector<std::string> arguments;
        std::string chosen;
    };
    // The last case sets both sources: level 2 in the parameter and TRACE as an argument, and the
    // argument must win. Levels 0 and 7 are both expected to end as Debug.
    const Case cases[] = {
        {4, {}, "Info"}, {0, {}, "Debug"}, {7, {}, "Debug"}, {2, {"--log-level=TRACE"}, "Trace"}};
    for (const auto& c : cases) {
        // A new stage per case gives each run its own work root and call log.
        HostStage stage;
        ServiceParameterRequest request;
        request.log_level_engine_live_info.log_level_field = c.level;
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(intake_launch_argument(request));
        arguments.push_back(kVerez);
        const auto run = stage.run(arguments);
        // A failed ASSERT leaves the test at once, so the remaining cases do not run; the EXPECT
        // below lets them go on.
        ASSERT_EQ(run.exit_code(), 0) << run.out;
        EXPECT_NE(resolution_of(run.out, "ContextSharedElementLogLevelFilter")
                      .find("m_log_level_filter: " + c.chosen),
                  std::string::npos)
            << c.level << "\n"
            << run.out;
    }
}

// Both values are needed: the run with the console on proves that the searched text does appear,
// without which its absence in the other run would mean nothing.
TEST(Intake, ConsoleOffOnlyWhenTheParameterSaysSo) {
    for (const bool console : {true, false}) {
        HostStage stage;
        ServiceParameterRequest request;
        request.console_log_output = console;
        const auto run = stage.run({intake_launch_argument(request), kVerez});
        ASSERT_EQ(run.exit_code(), 0) << run.out;
        // The console sink writes every record with its counter line.
        EXPECT_EQ(run.out.find("global ident: ") != std::string::npos, console) << run.out;
    }
}

TEST(Intake, ParameterSuffixReplacesTheArgumentsSuffix) {
    for (const bool in_parameter : {true, false}) {
        HostStage stage;
        ServiceParameterRequest request;
        if (in_parameter) request.directory_config.log_directory_input_suffix = "from-parameter";
        // The base arguments are switched off by the final false, since they carry a log directory
        // suffix of their own that would compete with the two under test.
        const auto run = stage.run(
            {"--rooting-directory=" + stage.root().string(), "--log-directory-suffix=from-argument",
             intake_launch_argument(request), kVerez},
            "", std::chrono::seconds(60), false);
        ASSERT_EQ(run.exit_code(), 0) << run.out;
        const std::string used = in_parameter ? "from-parameter" : "from-argument";
        const std::string other = in_parameter ? "from-argument" : "from-parameter";
        EXPECT_TRUE(std::filesystem::exists(stage.log_directory(used))) << run.out;
        // Checks the losing directory as well, so that a program that creates both does not pass.
        EXPECT_FALSE(std::filesystem::exists(stage.log_directory(other))) << run.out;
    }
}

TEST(Intake, BytesThatAreNotUtf8InASettingBecomeReplacementCharacters) {
    HostStage stage;
    // The dash after each escape also ends it; a hex escape in a C++ literal takes in as many hex
    // digits as follow.
    const auto run = stage.run({"--rooting-directory=" + stage.root().string(),
                                "--log-directory-suffix=caf\xE9-\xFF", kVerez},
                               "", std::chrono::seconds(60), false);
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    // EF BF BD is U+FFFD in UTF-8. E9 opens a three-byte sequence that the dash cuts short, and FF
    // never occurs in UTF-8, so each becomes one replacement character.
    EXPECT_TRUE(std::filesystem::exists(stage.log_directory("caf\xEF\xBF\xBD-\xEF\xBF\xBD")))
        << run.out;
    EXPECT_FALSE(std::filesystem::exists(stage.log_directory("caf\xE9-\xFF"))) << run.out;
}

TEST(Intake, RootDirectoryFromTheParameter) {
    HostStage stage;
    ServiceParameterRequest request;
    request.directory_config.service_rooting_directory_path = stage.root().string();
    // No root is given as an argument, and the base arguments, which would add one, are off; the
    // directory can appear under the stage only if the parameter's root was used.
    const auto run =
        stage.run({"--log-directory-suffix=host-test", intake_launch_argument(request), kVerez}, "",
                  std::chrono::seconds(60), false);
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(stage.log_directory("host-test"))) << run.out;
}

TEST(Intake, SentryPairsBecomeOneMapTheLaterPairWinning) {
    HostStage stage;
    ServiceParameterRequest request;
    // The key b comes twice with another key between, so the expected map is a = 1 and b = 3.
    request.sentry_key_extra_value_vector = {{"b", "2"}, {"a", "1"}, {"b", "3"}};
    const auto run = stage.run({intake_launch_argument(request), kVerez});
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    const std::string resolution =
        resolution_of(run.out, "ContextSharedElementCrashProtoVersionInfo");
    EXPECT_NE(resolution.find("\"a\": \"1\""), std::string::npos) << run.out;
    EXPECT_NE(resolution.find("\"b\": \"3\""), std::string::npos) << run.out;
    // Searched in this setting's slice alone, so the dropped value may still show up elsewhere in
    // the output.
    EXPECT_EQ(resolution.find("\"2\""), std::string::npos) << run.out;
}

// Without a launch parameter nothing is seeded; the defaults reach the dispatcher intact.
TEST(Intake, OnlySettingArguments) {
    HostStage stage;
    const auto run = stage.run({kVerez, "--log-level=info"});
    // Together with the error text expected below, exit code 0 shows that a failed search for a
    // launch parameter does not end the run.
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    EXPECT_NE(run.out.find("service launch parameter: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("program start with:\n"), std::string::npos) << run.out;
    // An argument that is no launch parameter is reported and passed over.
    EXPECT_NE(run.out.find("once_cell_service_input_parameter_src error: "), std::string::npos)
        << run.out;
}

}  // namespace
