// Role and launch-mode dispatch: client types and feature lists, from the command line and from
// the launch parameter, against the calls that the fixture plug-ins record.
#include <gtest/gtest.h>

#include "host_stage.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace {

using engine_host_e2e::HostStage;
using vudo_proto_helpers::ServiceParameterRequest;
using vudo_proto_helpers::ServiceParameterRequestMethod;

const std::string kFaceMood = "face_mood_11_0_video_python_face_task(set)";
const std::string kLiveEngine = "command_hub_13_0_live_engine_check_self_online()";
const std::string kRenderLoop = "window_pump_40_3_manager_block_local_render()";

// The launch-parameter argument with a client type and features of its own.
std::string launch_argument(std::int32_t client_type, std::vector<std::int32_t> features) {
    ServiceParameterRequest request;
    request.process_message_category_client_type_data = client_type;
    request.feature_flag_data.emplace().feature_vec_enum = std::move(features);
    return ServiceParameterRequestMethod::to_launch_argument(request);
}

struct DispatchCase {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::string> calls;
    // Records that the run writes, in this order.
    std::vector<std::string> records;
};

// Test names and failure texts show the case by its name.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class DispatchTable : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTable, CallsThePlugInsOfItsRoleAndMode) {
    const DispatchCase& c = GetParam();
    HostStage stage;
    const auto run = stage.run(c.arguments);
    ASSERT_EQ(run.exit_code(), 0) << run.out;
    EXPECT_EQ(stage.calls(run.pid), c.calls) << run.out;
    std::size_t at = 0;
    for (const auto& record : c.records) {
        at = run.out.find(record, at);
        ASSERT_NE(at, std::string::npos) << "missing in order: " << record << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("loading error"), std::string::npos) << run.out;
}

const std::vector<std::string> kWarmCalls = {
    kFaceMood,
    "vidoz_adapter_20_0_allow_process_video_buffer(null,0)",
    "trtc_adapter_20_0_allow_process_video_buffer(null,0)",
    "window_pump_25_1_generate_texture_id(null)",
    "command_hub_50_0_valid_has_video_capture_access(null)",
    "frame_store_12_1_shared_memory_writer_remove(null,0)",
    "fault_report_21_1_sentry_transaction_finished(null)",
    "face_kit_u_10_0_process_to_face_u_client_request(null,0,null,null)",
    "face_kit_b_10_0_process_to_face_b_client_request(null,0,null,null)",
    "face_kit_te_10_0_process_to_face_t_client_request(null,0,null,null)",
    "face_kit_to_10_0_process_to_face_t_client_request(null,0,null,null)",
    "sole_launch_10_0_keep_single(null,0)"};

INSTANTIATE_TEST_SUITE_P(
    ClientTypesAndFeatures, DispatchTable,
    ::testing::Values(
        DispatchCase{
            "NoCategoryIsTheLiveEngine",
            {},
            {kFaceMood, kLiveEngine, kRenderLoop},
            {"program start with:", "service_basic_export_10_06_initialize_crash_handler result: 0",
             "ProtoClientInfo_ProtoClientType_WebClientUnknown switch, continue",
             "scope, index: 0x",
             "plugin_r_command_hub_13_0_live_engine_check_self_online result: 0"}},
        DispatchCase{"LiveEngineType",
                     {"--process-category=WebClientVidozTencentVolcanoFaceEngineLive"},
                     {kFaceMood, kLiveEngine, kRenderLoop},
                     {"WebClientDeprecatedLiveEngine switch, continue"}},
        DispatchCase{"ElectronMainGoesOnToTheNativeCanvas",
                     {"--process-category=WebClientElectronMain", "--feature-flag=501"},
                     {kFaceMood, "native_canvas_11_render_video_frame_with_iced_parameter()"},
                     {"ProtoClientInfo_ProtoClientType_WebClientElectronMain switch, continue",
                      "ExampleNativeRenderIcedPrivateGenericLive hit"}},
        DispatchCase{
            "ServiceManagerWithTwoExampleDownloads",
            {"--process-category=WebClientServiceManager", "--feature-flag=500;400;500"},
            {kFaceMood, "service_keeper_13_1_service_manager_check_self_online()",
             "service_keeper_12_0_udp_client_example_process_download()",
             "service_keeper_12_0_udp_client_example_process_download()"},
            {"ServiceParameterRequest_FeatureFlagMessage_FeatureEnum_ExampleManagerUdpClient",
             "plugin_r_service_keeper_12_0_udp_client_example_process_download result: 0",
             "ServiceParameterRequest_FeatureFlagMessage_FeatureEnum_ExampleManagerUdpClient",
             "plugin_r_service_keeper_12_0_udp_client_example_process_download result: 0"}},
        DispatchCase{"Downloader",
                     {"--process-category=WebClientUdpDownloader", "--feature-flag=600"},
                     {kFaceMood, "quic_fetch_13_2_udp_client_check_self_online()"},
                     {"plugin_r_quic_fetch_13_2_udp_client_check_self_online result: 0"}},
        DispatchCase{"WarmUpLoadsElevenLibraries",
                     {"--process-category=WebClientWarmEngineLive"},
                     kWarmCalls,
                     {"ProtoClientInfo_ProtoClientType_WebClientWarmEngineLive warm",
                      "scope finished, cost "}},
        DispatchCase{"VerezClientOnlyWaits",
                     {"--process-category=WebClientVerezClient", "--feature-flag=401"},
                     {kFaceMood},
                     {"ProtoClientInfo_ProtoClientType_WebClientVerezClient switch, return"}},
        DispatchCase{"VerezServiceOnlyWaits",
                     {"--process-category=WebClientVerezService"},
                     {kFaceMood},
                     {"ProtoClientInfo_ProtoClientType_WebClientVerezService switch, return"}},
        DispatchCase{"DisplayCaptureIsSearchedBeforeMotion",
                     {"--feature-flag=600;400"},
                     {kFaceMood, "screen_probe_10_00_launch_capture_task()", kRenderLoop},
                     {"ProcessDisplayTencentCapture hit", "display capture start",
                      "just_register_plugin_screen_probe"}},
        DispatchCase{"AreaCapturesThenCompares",
                     {"--feature-flag=401;402;401"},
                     {kFaceMood, "screen_probe_20_00_capture_screen_image()",
                      "screen_probe_20_00_capture_screen_image()",
                      "screen_probe_20_01_compare_area_image()"},
                     {"ProcessAreaDisplayCapture hit", "ProcessAreaDisplayCapture hit",
                      "ProcessAreaDisplayCapture hit", "ProcessAreaDisplayCompare hit"}},
        DispatchCase{"CompareAlone",
                     {"--feature-flag=402"},
                     {kFaceMood, "screen_probe_20_01_compare_area_image()"},
                     {"ProcessAreaDisplayCompare hit", "ProcessAreaDisplayCompare hit"}},
        DispatchCase{
            "MotionExample",
            {"--feature-flag=ExampleLinuxStrength"},
            {kFaceMood, "motion_rig_11_0_example_movement_task()"},
            {"ExampleLinuxStrength hit", "plugin_r_motion_rig_11_0_example_movement_task result: 0",
             "binary_g_engine_host_90_pending_wait_on result: 0"}},
        DispatchCase{"LaunchParameterFeaturesMergeWithTheSetting",
                     {launch_argument(11, {401}), "--feature-flag=402;401"},
                     {kFaceMood, "screen_probe_20_00_capture_screen_image()",
                      "screen_probe_20_00_capture_screen_image()",
                      "screen_probe_20_01_compare_area_image()"},
                     {"ProtoClientInfo_ProtoClientType_WebClientUnknown switch, continue",
                      "ProcessAreaDisplayCapture hit"}},
        DispatchCase{"CategorySettingOverridesTheParameter",
                     {launch_argument(100, {}), "--process-category=WebClientUdpDownloader"},
                     {kFaceMood, "quic_fetch_13_2_udp_client_check_self_online()"},
                     {}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

}  // namespace
