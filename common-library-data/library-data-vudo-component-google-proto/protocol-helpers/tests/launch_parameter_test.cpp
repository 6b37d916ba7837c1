// The source and effective launch parameter sets and the two settings they merge.

#include <gtest/gtest.h>

#include "stdout_capture.hpp"
#include "test_probe.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_proto_helpers/context_feature_flag.hpp"
#include "vudo_proto_helpers/context_process_category.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace {

using namespace vudo_proto_helpers;
using launch_test::run_probe;

ServiceParameterRequest sample_request() {
    ServiceParameterRequest request;
    request.log_level_engine_live_info.log_level_field =
        static_cast<std::int32_t>(LogProtoLevelEnum::Trace);
    request.console_log_output = false;
    request.feature_flag_data = FeatureFlagMessage{};
    request.feature_flag_data->feature_vec_enum = {203, 7};
    request.process_message_category_client_type_data = 0;
    request.directory_config.service_rooting_directory_path = "/elsewhere";
    request.sentry_key_extra_value_vector.push_back({"k", "v"});
    return request;
}

std::vector<std::int32_t> numbers(const std::vector<FeatureEnum>& features) {
    std::vector<std::int32_t> out;
    for (FeatureEnum f : features) out.push_back(static_cast<std::int32_t>(f));
    return out;
}

TEST(LaunchParameterSearch, FirstDecodingArgumentWinsAndEachFailureIsReported) {
    const std::string argument =
        ServiceParameterRequestMethod::to_launch_argument(sample_request());
    test_support::StdoutCapture capture;
    const auto found = ServiceParameterRequestMethod::find_service_input_parameter(
        {"/usr/bin/engine-host", "--log-level=info", argument,
         ServiceParameterRequestMethod::to_launch_argument(ServiceParameterRequest{})});
    const std::string out = capture.finish();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, sample_request());
    EXPECT_EQ(test_support::count_of(out, "once_cell_service_input_parameter_src error: "), 2u)
        << out;
    EXPECT_NE(out.find("CrateError"), std::string::npos) << out;
}

// An empty argument (or a one-character one) is no launch parameter: the search goes on to the
// real one instead of settling on a set of defaults.
TEST(LaunchParameterSearch, EmptyAndOddArgumentsDoNotEndTheSearch) {
    const std::string argument =
        ServiceParameterRequestMethod::to_launch_argument(sample_request());
    test_support::StdoutCapture capture;
    const auto found =
        ServiceParameterRequestMethod::find_service_input_parameter({"", "A", "%", argument});
    const std::string out = capture.finish();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, sample_request());
    EXPECT_EQ(test_support::count_of(out, "once_cell_service_input_parameter_src error: "), 3u)
        << out;
}

TEST(LaunchParameterSearch, LowerCaseAndPercentEncodedTextDecode) {
    std::string argument = ServiceParameterRequestMethod::to_launch_argument(sample_request());
    for (char& c : argument) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string encoded = "%" +
                                vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
                                    std::string_view(argument.substr(0, 1))) +
                                argument.substr(1);
    test_support::StdoutCapture capture;
    EXPECT_EQ(ServiceParameterRequestMethod::find_service_input_parameter({argument}),
              sample_request());
    EXPECT_EQ(ServiceParameterRequestMethod::find_service_input_parameter({encoded}),
              sample_request());
}

TEST(LaunchParameterSearch, NoArgumentGivesNone) {
    test_support::StdoutCapture capture;
    EXPECT_FALSE(ServiceParameterRequestMethod::find_service_input_parameter({"/bin/x", "--a=b"})
                     .has_value());
}

TEST(LaunchParameterFeatures, OnlyKnownNumbersCountAndDuplicatesStay) {
    ServiceParameterRequest request;
    EXPECT_TRUE(ServiceParameterRequestMethod::feature_enum_vec(request).empty());
    request.feature_flag_data = FeatureFlagMessage{};
    request.feature_flag_data->feature_vec_enum = {600, 7, 203, 600};
    EXPECT_EQ(numbers(ServiceParameterRequestMethod::feature_enum_vec(request)),
              (std::vector<std::int32_t>{600, 203, 600}));
    EXPECT_FALSE(ServiceParameterRequestMethod::is_feature_enum_enabled(
        request, static_cast<FeatureEnum>(7)));
    EXPECT_TRUE(ServiceParameterRequestMethod::is_feature_enum_enabled(
        request, FeatureEnum::LiveServiceSaveBFaceRenderCacheImage));
}

TEST(LaunchParameterAccessors, VideoFormatAndCategoryFallBack) {
    ServiceParameterRequest request;
    EXPECT_EQ(request.get_video_buffer_format_back_door(), VideoBufferFormat::B_G_R_A);
    EXPECT_EQ(request.get_video_buffer_format_deprecated(), VideoBufferFormat::B_G_R_A);
    request.video_buffer_format_back_door = 2;
    request.video_buffer_format_deprecated = 9;
    EXPECT_EQ(request.get_video_buffer_format_back_door(), VideoBufferFormat::R_G_B_A);
    EXPECT_EQ(request.get_video_buffer_format_deprecated(), VideoBufferFormat::B_G_R_A);
    request.process_message_category_client_type_data = 3;
    EXPECT_EQ(request.get_process_message_category_client_type_data(),
              ProtoClientType::WebClientUnknown);
}

struct CategoryCase {
    std::string text;
    std::optional<std::int32_t> type;
};

TEST(ProcessCategorySetting, PrintedNamesInAnyCaseOnly) {
    const std::vector<CategoryCase> cases = {
        {"WebClientServiceManager", 11},
        {"webclientservicemanager", 11},
        {"WEBCLIENTUDPDOWNLOADER", 12},
        {"WebClientUnknown", -100},
        {"11", std::nullopt},
        {"WebClientServiceManager ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = ContextSharedElementProcessCategory::from_argument_value_string(c.text);
        ASSERT_EQ(value.has_value(), c.type.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(static_cast<std::int32_t>(value->m_proto_client_type), *c.type) << c.text;
        }
    }
    const auto help = ContextSharedElementProcessCategory::help_information();
    ASSERT_EQ(help.size(), 10u);
    EXPECT_EQ(help.front(), "WebClientUnknown");
    EXPECT_EQ(help.back(), "WebClientVerezService");
    EXPECT_EQ(ContextSharedElementProcessCategory(ProtoClientType::WebClientWarmEngineLive)
                  .to_console_argument_value(),
              "WebClientWarmEngineLive");
}

struct FeatureCase {
    std::string text;
    std::vector<std::int32_t> features;
};

// Names and numbers are both read: the setting's value is written either way by its users.
TEST(FeatureFlagSetting, NamesAndNumbersCutAtSemicolonsAndCommas) {
    const std::vector<FeatureCase> cases = {
        {"DisableSentryCrashReport;ProcessDisplayTencentCapture", {101, 400}},
        {"DisableSentryCrashReport,ProcessDisplayTencentCapture", {101, 400}},
        {" disablesentrycrashreport ; PROCESSDISPLAYTENCENTCAPTURE ", {101, 400}},
        {"DisableSentryCrashReport;NoSuchFeature", {101}},
        {"101;400", {101, 400}},
        {"600,ExampleLinuxStrength;7;-1;0x65", {600, 600}},
        {"", {}},
        {";;,", {}},
    };
    for (const auto& c : cases) {
        const auto value = ContextSharedElementFeatureFlag::from_argument_value_string(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(numbers(value->m_feature_flag), c.features) << c.text;
    }
}

TEST(FeatureFlagSetting, PrintedListParsesBack) {
    const ContextSharedElementFeatureFlag flags(
        {FeatureEnum::DisableSentryCrashReport, FeatureEnum::ProcessDisplayTencentCapture});
    EXPECT_EQ(flags.to_console_argument_value(),
              "DisableSentryCrashReport,ProcessDisplayTencentCapture");
    const auto again = ContextSharedElementFeatureFlag::from_argument_value_string(
        flags.to_console_argument_value());
    EXPECT_EQ(again->m_feature_flag, flags.m_feature_flag);
    EXPECT_EQ(ContextSharedElementFeatureFlag().to_console_argument_value(), "");
    EXPECT_EQ(ContextSharedElementFeatureFlag::help_information().size(), 15u);
}

// The sets of a real process, resolved from its own command line.
TEST(LaunchParameterProcess, SourceSetIsTheArgumentAfterTheReportedOnes) {
    const std::string argument =
        ServiceParameterRequestMethod::to_launch_argument(sample_request());
    const auto run = run_probe({"--log-level=off", "", argument}, {"VUDO_PROBE_MODE=source"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.line("probe-source: "), sample_request().to_json_text()) << run.out;
    EXPECT_EQ(test_support::count_of(run.out, "once_cell_service_input_parameter_src error: "), 3u)
        << run.out;
}

TEST(LaunchParameterProcess, EffectiveSetMergesSettings) {
    const test_support::ScratchDirectory scratch;
    const std::string root = scratch / "launch-effective-root";
    const std::string argument =
        ServiceParameterRequestMethod::to_launch_argument(sample_request());
    const auto run =
        run_probe({"--log-level=off", "--rooting-directory=" + root, "--log-directory-suffix=sub",
                   "--feature-flag=DisableSentryCrashReport;600",
                   "--process-category=WebClientServiceManager", argument},
                  {"VUDO_PROBE_MODE=effective"});
    ASSERT_EQ(run.status, 0) << run.out;
    auto effective = ServiceParameterRequest::from_json_text(run.line("probe-effective: "));
    ASSERT_TRUE(effective.has_value()) << run.out;
    ServiceParameterRequest expected = sample_request();
    expected.directory_config = DirectoryConfig{};
    expected.directory_config.service_rooting_directory_path =
        effective->directory_config.service_rooting_directory_path;
    expected.directory_config.log_directory_input_suffix = "sub";
    expected.scheduler_config = SingleSchedulerConfig{true, 8};
    expected.feature_flag_data->feature_vec_enum = {203, 7, 101, 600};
    expected.process_message_category_client_type_data = 11;
    EXPECT_EQ(*effective, expected) << run.out;
    EXPECT_NE(
        effective->directory_config.service_rooting_directory_path->find("launch-effective-root"),
        std::string::npos);
}

TEST(LaunchParameterProcess, EffectiveSetOfDefaultsWithoutArgument) {
    const test_support::ScratchDirectory scratch;
    const std::string root = scratch / "launch-default-root";
    const auto run = run_probe({"--log-level=off", "--rooting-directory=" + root},
                               {"VUDO_PROBE_MODE=effective"});
    ASSERT_EQ(run.status, 0) << run.out;
    auto effective = ServiceParameterRequest::from_json_text(run.line("probe-effective: "));
    ASSERT_TRUE(effective.has_value()) << run.out;
    EXPECT_EQ(effective->log_level_engine_live_info.log_level_field, 5);
    EXPECT_TRUE(effective->console_log_output);
    EXPECT_EQ(effective->scheduler_config, (SingleSchedulerConfig{true, 8}));
    ASSERT_TRUE(effective->feature_flag_data.has_value());
    EXPECT_TRUE(effective->feature_flag_data->feature_vec_enum.empty());
    EXPECT_EQ(effective->process_message_category_client_type_data, -100);
}

}  // namespace
