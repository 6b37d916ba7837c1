// The Pepper plug-in's parameter set, the build facts of answers, and an effective set that keeps
// the scheduler configuration it was given.

#include <gtest/gtest.h>

#include <regex>

#include "test_probe.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace {

using namespace vudo_proto_helpers;

PepperParameterRequest sample_pepper() {
    PepperParameterRequest request;
    request.pepper_directory_config.service_rooting_directory_path = "/pepper/root";
    request.log_level_pepper_info.log_level_field =
        static_cast<std::int32_t>(LogProtoLevelEnum::Warn);
    request.console_log_output = false;
    request.service_process_id_passing_pepper_deprecated = 77;
    return request;
}

struct PepperCase {
    std::vector<std::string> environment;
    std::string first;
    std::string later;
    std::string fallback;
    bool error_printed;
};

// Each case is a process of its own: the first text handed in decides for the process.
TEST(PepperParameterProcess, FirstTextDecidesForTheProcess) {
    const std::string sample = sample_pepper().to_json_text();
    const std::string defaults = PepperParameterRequest{}.to_json_text();
    const std::string sample_text =
        vizuzaror_base::proto_to_compress_url_safe_string(sample_pepper());
    const std::vector<PepperCase> cases = {
        {{"VUDO_PROBE_PEPPER=" + sample_text, "VUDO_PROBE_PEPPER_LATER=" + sample_text.substr(2)},
         sample,
         sample,
         sample,
         false},
        {{"VUDO_PROBE_PEPPER=ZZ", "VUDO_PROBE_PEPPER_LATER=" + sample_text},
         "absent",
         "absent",
         defaults,
         true},
        // With no text handed in first, the default fixes the set of defaults for good.
        {{"VUDO_PROBE_PEPPER=", "VUDO_PROBE_PEPPER_LATER=" + sample_text},
         defaults,
         defaults,
         defaults,
         false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> environment = c.environment;
        environment.emplace_back("VUDO_PROBE_MODE=pepper");
        const auto run = launch_test::run_probe({"--log-level=off"}, environment);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.line("probe-pepper-first: "), c.first) << run.out;
        EXPECT_EQ(run.line("probe-pepper-later: "), c.later) << run.out;
        EXPECT_EQ(run.line("probe-pepper-default: "), c.fallback) << run.out;
        EXPECT_EQ(run.out.find("from_str_radix error") != std::string::npos, c.error_printed)
            << run.out;
    }
    const auto defaults_value = PepperParameterRequest{};
    EXPECT_EQ(defaults_value.get_video_buffer_format_deprecated(), VideoBufferFormat::B_G_R_A);
    EXPECT_EQ(defaults_value.log_level_pepper_info.get_log_level_field(), LogProtoLevelEnum::Debug);
    EXPECT_TRUE(defaults_value.console_log_output);
}

TEST(BuildFacts, StampsAndTargetOfThisBuild) {
    const ProtoBuildTargetInfo info = AutoProtoBuildInfoMethod::get_compiled_time_stamp_target();
    EXPECT_EQ(info.proto_build_time_stamp, AutoProtoBuildInfo{}.proto_time_stamp);
    EXPECT_FALSE(info.compiled_time_stamp_from_binary.empty());
    EXPECT_EQ(info.native_build_info, NativeBuildTargetInfoMethod::from_compiled_build_info());
    EXPECT_EQ(info.native_build_info.compiled_time_stamp_from_binary,
              info.compiled_time_stamp_from_binary);
    EXPECT_EQ(info.native_build_info.compiled_target_string, vizuzaror_base::kTargetTriple);
    EXPECT_FALSE(info.compiled_target_string_deprecated.has_value());
    EXPECT_FALSE(info.compiled_time_stamp_from_proto_deprecated.has_value());
    // Both stamps: local time with microseconds and the offset, a hyphen and a three-character tag.
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+0800-[0-9A-Za-z]{3})");
    EXPECT_TRUE(std::regex_match(info.proto_build_time_stamp, stamp))
        << info.proto_build_time_stamp;
    EXPECT_TRUE(std::regex_match(info.compiled_time_stamp_from_binary, stamp))
        << info.compiled_time_stamp_from_binary;
}

TEST(EffectiveParameter, GivenSchedulerConfigurationStays) {
    ServiceParameterRequest source;
    source.scheduler_config = SingleSchedulerConfig{false, 3};
    source.log_level_engine_live_info.log_level_field = 2;
    const auto effective =
        ServiceParameterRequestMethod::effective_service_input_parameter(&source);
    EXPECT_EQ(effective.scheduler_config, (SingleSchedulerConfig{false, 3}));
    EXPECT_EQ(effective.log_level_engine_live_info.log_level_field, 2);
    EXPECT_FALSE(effective.directory_config.log_directory_input_time_deprecated.has_value());
    const auto defaults = ServiceParameterRequestMethod::effective_service_input_parameter(nullptr);
    EXPECT_EQ(defaults.scheduler_config, (SingleSchedulerConfig{true, 8}));
}

}  // namespace
