// The crash-reporter run and the roles picked by the client type.

#include <fmt/format.h>

#include "engine_host_exports.hpp"
#include "launch_modes.hpp"
#include "service_logger.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_function_forms.hpp"
#include "vudo_base/plugin_proxy.hpp"
#include "vudo_base/scope_time_stamp.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace engine_host {

using vudo_base::ScopeTimeStamp;
using vudo_proto_helpers::FeatureEnum;
using vudo_proto_helpers::ServiceParameterRequest;
using vudo_proto_helpers::ServiceParameterRequestMethod;

namespace {

// The report plug-in's entry with its own answer, so that a report that failed is not counted
// as handled (the proxy stub gives 0 whenever the entry was called): -1 when the plug-in or the
// entry cannot be reached, else the entry's result.
std::int32_t report_external_crash_context() {
    return vudo_base::PluginProxy::call_for_answer<VUDO_PLUGIN_FUNCTION(
        VUDO_PLUGIN_FORM_NO_ARGUMENTS)>("plugin-fault-report",
                                        "plugin_c_fault_report_10_0_process_external_crash_context",
                                        __FILE__, __LINE__);
}

}  // namespace

std::int32_t launch_crash_reporter(const ServiceParameterRequest& request) {
    const bool crash_report_disabled = ServiceParameterRequestMethod::is_feature_enum_enabled(
        request, FeatureEnum::DisableSentryCrashReport);
    ServiceLogger::print_log_string_error(
        fmt::format("DisableSentryCrashReport crash_report_disabled: {}", crash_report_disabled));
    if (crash_report_disabled) return binary_g_engine_host_90_pending_wait_on();
    const std::int32_t handed = report_external_crash_context();
    if (handed != 0) return handed;
    return binary_g_engine_host_90_pending_wait_on();
}

std::int32_t launch_service_manager(const ServiceParameterRequest& request) {
    const std::int32_t online = plugin_r_service_keeper_13_1_service_manager_check_self_online();
    if (online != 0)
        ServiceLogger::print_log_string_error(fmt::format(
            "plugin_r_service_keeper_13_1_service_manager_check_self_online err: {}", online));
    for (FeatureEnum feature : ServiceParameterRequestMethod::feature_enum_vec(request)) {
        if (feature != FeatureEnum::ExampleManagerUdpClient) continue;
        ScopeTimeStamp scope(
            &ServiceLogger::print_log_string_info,
            "ServiceParameterRequest_FeatureFlagMessage_FeatureEnum_ExampleManagerUdpClient");
        scope.set_result_text(fmt::format(
            "plugin_r_service_keeper_12_0_udp_client_example_process_download result: {}",
            plugin_r_service_keeper_12_0_udp_client_example_process_download()));
    }
    return binary_g_engine_host_90_pending_wait_on();
}

std::int32_t launch_udp_downloader() {
    ServiceLogger::print_log_string_info(
        fmt::format("plugin_r_quic_fetch_13_2_udp_client_check_self_online result: {}",
                    plugin_r_quic_fetch_13_2_udp_client_check_self_online()));
    return binary_g_engine_host_90_pending_wait_on();
}

std::int32_t launch_warm_engine_live() {
    {
        ScopeTimeStamp scope(&ServiceLogger::print_log_string_info,
                             "ProtoClientInfo_ProtoClientType_WebClientWarmEngineLive warm");
        warm_live_engine();
    }
    return binary_g_engine_host_90_pending_wait_on();
}

void warm_live_engine() {
    // Every shipped entry refuses the null arguments at once; the calls only make the loader
    // open each library and hand it the registry.
    (void)plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0);
    (void)plugin_r_trtc_adapter_20_0_allow_process_video_buffer(nullptr, 0);
    (void)plugin_r_window_pump_25_1_generate_texture_id(nullptr);
    (void)plugin_r_command_hub_50_0_valid_has_video_capture_access(nullptr);
    (void)plugin_r_frame_store_12_1_shared_memory_writer_remove(nullptr, 0);
    (void)plugin_r_fault_report_21_1_sentry_transaction_finished(nullptr);
    (void)plugin_r_face_kit_u_10_0_process_to_face_u_client_request(nullptr, 0, nullptr, nullptr);
    (void)plugin_r_face_kit_b_10_0_process_to_face_b_client_request(nullptr, 0, nullptr, nullptr);
    (void)plugin_r_face_kit_te_10_0_process_to_face_t_client_request(nullptr, 0, nullptr, nullptr);
    (void)plugin_r_face_kit_to_10_0_process_to_face_t_client_request(nullptr, 0, nullptr, nullptr);
    (void)plugin_r_sole_launch_10_0_keep_single(nullptr, 0);
}

}  // namespace engine_host
