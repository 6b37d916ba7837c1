// The live engine's start through the real engine-host: staged beside the fixture plug-ins with
// the real command hub in place of its fixture, in the default launch mode, the host brings its
// hub up and prints one launch answer, whose protocol-buffers text protoc reads back: the port of
// the hub's port file, the host's process id, client type 0, a launch time and both directories.
// Each run is stopped once the host has gone on past the start to the window plug-in's loop.
// Console logging off changes nothing of the answer; a missing single-instance plug-in is only
// logged. The plug-in exports nothing but its plugin_ entries.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dynamic_symbols.hpp"
#include "host_stage.hpp"
#include "protoc_decode.hpp"
#include "real_hub_stage.hpp"
#include "test_support.hpp"

namespace {

using engine_host_e2e::count_of;
using engine_host_e2e::HostRun;
using engine_host_e2e::HostStage;
namespace fs = std::filesystem;

constexpr std::string_view kLinePrefix = "service launched: [launch-parameter]";
constexpr std::string_view kClose = "[/launch-parameter]";

// Stops the host once it has gone past 13_0: it has printed the launch answer (from a task of
// its own, which may come after the loop has started) and called the window plug-in's loop.
HostStage::StopWhen past_the_start(const HostStage& stage) {
    return [&stage](const std::string& out) {
        return out.find(kClose) != std::string::npos &&
               engine_host_e2e::read_file(stage.call_log()).find("window_pump_40_3_") !=
                   std::string::npos;
    };
}

std::string port_file_of(const HostStage& stage, pid_t pid) {
    const std::string name = "server-port-info-0-" + std::to_string(pid) + ".txt";
    for (const auto& entry : fs::recursive_directory_iterator(stage.root()))
        if (entry.path().filename() == name) return engine_host_e2e::read_file(entry.path());
    return "";
}

struct StartCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string left_out;
};

void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

class LiveEngineStart : public testing::TestWithParam<StartCase> {};

TEST_P(LiveEngineStart, PrintsOneLaunchAnswerThatProtocReadsBack) {
    const StartCase& start = GetParam();
    const auto stage = real_hub_stage(start.left_out);
    const HostRun run = stage->run_until(start.arguments, past_the_start(*stage));
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(count_of(run.out, std::string(kLinePrefix)), 1u) << run.out;
    const std::size_t at = run.out.find(kLinePrefix);
    ASSERT_NE(at, std::string::npos) << run.out;
    ASSERT_TRUE(at == 0 || run.out[at - 1] == '\n') << run.out;
    const std::size_t from = at + kLinePrefix.size();
    const std::string hex = run.out.substr(from, run.out.find(kClose, from) - from);
    ASSERT_FALSE(hex.empty());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;

    const std::string decoded = protoc_decode_hex(
        hex, "business.parameter_launching.service_parameter.ServiceParameterResponse",
        "proto_google_orrin/business/parameter_launching/service_parameter.proto");
    const std::string port = port_file_of(*stage, run.pid);
    ASSERT_FALSE(port.empty()) << run.out;
    EXPECT_NE(decoded.find("current_web_socket_listening_port: " + port + "\n"), std::string::npos)
        << decoded;
    EXPECT_NE(decoded.find("service_socket_process_id: " + std::to_string(run.pid) + "\n"),
              std::string::npos)
        << decoded;
    EXPECT_NE(decoded.find("service_web_client_type: WebClientVidozTencentVolcanoFaceEngineLive"),
              std::string::npos)
        << decoded;
    EXPECT_NE(decoded.find("launch_time_micro_sec: "), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("service_rooting_directory_path: \"" + stage->root().string() + "\""),
              std::string::npos)
        << decoded;
    EXPECT_NE(decoded.find("log_directory_input_suffix: \"host-test\""), std::string::npos)
        << decoded;
    EXPECT_NE(decoded.find("proto_build_info {"), std::string::npos) << decoded;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LiveEngineStart,
    testing::Values(StartCase{"ConsoleLogging", {"--log-level=info"}, ""},
                    StartCase{"ConsoleLoggingOff", {"--log-level=info", "--console-log=0"}, ""}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST(LiveEngineStart, AMissingSingleInstancePlugInIsOnlyLogged) {
    const auto stage = real_hub_stage("plugin-sole-launch");
    const HostRun run = stage->run_until({"--log-level=info"}, past_the_start(*stage));
    EXPECT_NE(run.out.find("plugin_r_sole_launch_10_0_keep_single error: -1"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("no need install: x86_64-unknown-linux-gnu"), std::string::npos)
        << run.out;
    EXPECT_EQ(count_of(run.out, std::string(kLinePrefix)), 1u) << run.out;
}

TEST(CommandHubExports, OnlyPlugInEntriesAreDynamicSymbols) {
    const auto names = test_support::defined_dynamic_symbols(COMMAND_HUB_PLUGIN);
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) EXPECT_EQ(name.rfind("plugin_", 0), 0u) << name;
    for (const std::string entry :
         {"plugin_c_command_hub_09_0_set_env_ref", "plugin_c_command_hub_10_7_must_crash",
          "plugin_c_command_hub_10_0_process_face_effect_video_buffer",
          "plugin_c_command_hub_10_1_effect_allow_live_process_video_buffer",
          "plugin_c_command_hub_11_0_process_to_native_memory_client_request",
          "plugin_c_command_hub_11_1_generate_random_image_buffer",
          "plugin_c_command_hub_12_0_launch_wrapped_request_live_engine_callback",
          "plugin_c_command_hub_12_1_launch_wrapped_request_live_engine_blocking",
          "plugin_c_command_hub_12_2_launch_wrapped_request_live_engine_promised",
          "plugin_c_command_hub_13_0_live_engine_check_self_online",
          "plugin_c_command_hub_13_1_video_render_web_page_check_self_online_future",
          "plugin_c_command_hub_17_0_storage_stopped_class_sound_ident",
          "plugin_c_command_hub_17_1_class_sound_ident_playable",
          "plugin_c_command_hub_50_0_valid_has_video_capture_access"})
        EXPECT_EQ(names.count(entry), 1u) << entry;
}

}  // namespace
