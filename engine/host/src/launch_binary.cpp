#include "launch_binary.hpp"

#include <fmt/format.h>

#include "engine_host_exports.hpp"
#include "launch_modes.hpp"
#include "service_logger.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace engine_host {

namespace {

using vudo_proto_helpers::FeatureEnum;
using vudo_proto_helpers::ProtoClientType;
using vudo_proto_helpers::ServiceParameterRequest;
using vudo_proto_helpers::ServiceParameterRequestMethod;

// The role of the client type, or none when the launch mode decides.
std::optional<std::int32_t> launch_role(std::int32_t client_type,
                                        const ServiceParameterRequest& request) {
    switch (static_cast<ProtoClientType>(client_type)) {
        case ProtoClientType::WebClientVidozTencentVolcanoFaceEngineLive:
            ServiceLogger::print_log_string_info("WebClientDeprecatedLiveEngine switch, continue");
            return std::nullopt;
        case ProtoClientType::WebClientVideoRenderWebpage:
            ServiceLogger::print_log_string_warn(
                "ProtoClientInfo_ProtoClientType_WebClientVideoRenderWebpage switch, continue");
            return std::nullopt;
        case ProtoClientType::WebClientElectronBrowserExt:
            ServiceLogger::print_log_string_warn(
                "ProtoClientInfo_ProtoClientType_WebClientElectronBrowserExt switch, continue");
            return std::nullopt;
        case ProtoClientType::WebClientElectronMain:
            ServiceLogger::print_log_string_warn(
                "ProtoClientInfo_ProtoClientType_WebClientElectronMain switch, continue");
            return std::nullopt;
        case ProtoClientType::WebClientUnknown:
            ServiceLogger::print_log_string_warn(
                "ProtoClientInfo_ProtoClientType_WebClientUnknown switch, continue");
            return std::nullopt;
        case ProtoClientType::WebClientServiceManager:
            return launch_service_manager(request);
        case ProtoClientType::WebClientUdpDownloader:
            return launch_udp_downloader();
        case ProtoClientType::WebClientWarmEngineLive:
            return launch_warm_engine_live();
        case ProtoClientType::WebClientVerezClient:
            ServiceLogger::print_log_string_warn(
                "ProtoClientInfo_ProtoClientType_WebClientVerezClient switch, return");
            return binary_g_engine_host_90_pending_wait_on();
        case ProtoClientType::WebClientVerezService:
            ServiceLogger::print_log_string_warn(
                "ProtoClientInfo_ProtoClientType_WebClientVerezService switch, return");
            return binary_g_engine_host_90_pending_wait_on();
    }
    return std::nullopt;
}

// The mode of the first of features 400, 401, 402, 501 and 600 that the list holds, searched in
// this order; the live engine without any of them.
std::int32_t launch_mode(const ServiceParameterRequest& request) {
    const auto enabled = [&](FeatureEnum feature) {
        return ServiceParameterRequestMethod::is_feature_enum_enabled(request, feature);
    };
    if (enabled(FeatureEnum::ProcessDisplayTencentCapture)) {
        ServiceLogger::print_log_string_info("ProcessDisplayTencentCapture hit");
        return launch_deprecated_display_capture();
    }
    if (enabled(FeatureEnum::ProcessAreaDisplayCapture)) {
        ServiceLogger::print_log_string_info("ProcessAreaDisplayCapture hit");
        return launch_display_area_compare(request);
    }
    if (enabled(FeatureEnum::ProcessAreaDisplayCompare)) {
        ServiceLogger::print_log_string_info("ProcessAreaDisplayCompare hit");
        return launch_display_area_compare(request);
    }
    if (enabled(FeatureEnum::ExampleNativeRenderIcedPrivateGenericLive)) {
        ServiceLogger::print_log_string_info("ExampleNativeRenderIcedPrivateGenericLive hit");
        return launch_example_render_native_iced();
    }
    if (enabled(FeatureEnum::ExampleLinuxStrength)) {
        ServiceLogger::print_log_string_info("ExampleLinuxStrength hit");
        return launch_process_strength_arm();
    }
    return launch_deprecated_live_engine();
}

}  // namespace

std::int32_t launch_binary() {
    ServiceParameterRequest request{};
    const std::int32_t intake = binary_g_engine_host_10_5_initialize_with_argument(
        &request, &vudo_base::set_proto_closure<ServiceParameterRequest>);
    if (intake != 0) {
        ServiceLogger::print_log_string_error(
            fmt::format("service_basic_export_10_05_initialize_with_argument err: {}", intake));
        return intake;
    }
    ServiceLogger::print_log_string_info(
        fmt::format("program start with:\n{}", request.debug_text_pretty()));

    if (binary_g_engine_host_20_0_crash_reporter()) return launch_crash_reporter(request);

    ServiceLogger::print_log_string_info(
        fmt::format("service_basic_export_10_06_initialize_crash_handler result: {}",
                    binary_g_engine_host_10_6_initialize_crash_handler()));

    if (ServiceParameterRequestMethod::is_feature_enum_enabled(request,
                                                               FeatureEnum::LiveServiceMustCrash)) {
        ServiceLogger::print_log_string_info("service_basic_export_10_07 must_crash");
        return binary_g_engine_host_10_7_must_crash();
    }

    // The face-mood plug-in may take the process over; its call's result then ends it.
    bool taken_over = false;
    const std::int32_t face_mood = plugin_r_face_mood_11_0_video_python_face_task(&taken_over);
    if (taken_over) return face_mood;

    if (request.process_message_category_client_type_data) {
        if (auto role = launch_role(*request.process_message_category_client_type_data, request))
            return *role;
    }
    return launch_mode(request);
}

}  // namespace engine_host
