// The launch modes picked by the feature flags, and the live engine that runs without them.

#include "launch_modes.hpp"

#include <fmt/format.h>

#include "engine_host_exports.hpp"
#include "service_logger.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/scope_time_stamp.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace engine_host {

using vudo_base::ScopeTimeStamp;
using vudo_proto_helpers::FeatureEnum;
using vudo_proto_helpers::ServiceParameterRequest;
using vudo_proto_helpers::ServiceParameterRequestMethod;

namespace {

// Hands the main thread to the window plug-in's command loop until that loop ends, then waits
// for the process's tasks.
std::int32_t block_local_render_then_wait() {
    const std::int32_t rendered = plugin_r_window_pump_40_3_manager_block_local_render();
    if (rendered != 0)
        ServiceLogger::print_log_string_error(
            fmt::format("loop render_with_face err: {}", rendered));
    return binary_g_engine_host_90_pending_wait_on();
}

}  // namespace

std::int32_t launch_deprecated_live_engine() {
    {
        ScopeTimeStamp scope(&ServiceLogger::print_log_string_info,
                             "plugin_r_command_hub_13_0_live_engine_check_self_online");
        scope.set_result_text(
            fmt::format("plugin_r_command_hub_13_0_live_engine_check_self_online result: {}",
                        plugin_r_command_hub_13_0_live_engine_check_self_online()));
    }
    return block_local_render_then_wait();
}

std::int32_t just_register_plugin_screen_probe() {
    ServiceLogger::print_log_string_info("just_register_plugin_screen_probe");
    return plugin_r_screen_probe_10_00_launch_capture_task();
}

std::int32_t launch_deprecated_display_capture() {
    ServiceLogger::print_log_string_info("display capture start");
    const std::int32_t registered = just_register_plugin_screen_probe();
    if (registered != 0)
        ServiceLogger::print_log_string_error(
            fmt::format("just_register_plugin_screen_probe err: {}", registered));
    return block_local_render_then_wait();
}

std::int32_t launch_display_area_compare(const ServiceParameterRequest& request) {
    const auto features = ServiceParameterRequestMethod::feature_enum_vec(request);
    for (FeatureEnum feature : features) {
        if (feature != FeatureEnum::ProcessAreaDisplayCapture) continue;
        ServiceLogger::print_log_string_info("ProcessAreaDisplayCapture hit");
        if (const std::int32_t captured = plugin_r_screen_probe_20_00_capture_screen_image();
            captured != 0)
            return captured;
    }
    for (FeatureEnum feature : features) {
        if (feature != FeatureEnum::ProcessAreaDisplayCompare) continue;
        ServiceLogger::print_log_string_info("ProcessAreaDisplayCompare hit");
        if (const std::int32_t compared = plugin_r_screen_probe_20_01_compare_area_image();
            compared != 0)
            return compared;
    }
    return binary_g_engine_host_90_pending_wait_on();
}

std::int32_t launch_example_render_native_iced() {
    return plugin_r_native_canvas_11_render_video_frame_with_iced_parameter();
}

std::int32_t launch_process_strength_arm() {
    std::int32_t moved = 0;
    {
        ScopeTimeStamp scope(&ServiceLogger::print_log_string_info,
                             "plugin_r_motion_rig_11_0_example_movement_task");
        moved = plugin_r_motion_rig_11_0_example_movement_task();
        scope.set_result_text(
            fmt::format("plugin_r_motion_rig_11_0_example_movement_task result: {}", moved));
    }
    std::int32_t waited = 0;
    {
        ScopeTimeStamp scope(&ServiceLogger::print_log_string_info,
                             "binary_g_engine_host_90_pending_wait_on");
        waited = binary_g_engine_host_90_pending_wait_on();
        scope.set_result_text(
            fmt::format("binary_g_engine_host_90_pending_wait_on result: {}", waited));
    }
    return waited != 0 ? waited : moved;
}

}  // namespace engine_host
