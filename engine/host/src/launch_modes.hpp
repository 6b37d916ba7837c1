#pragma once
// The roles and launch modes of engine-host: each a short sequence of plug-in calls through the
// proxy stubs, ending as a rule in the final wait. Results are the process's exit value.

#include <cstdint>

#include "vudo_proto_helpers/launch_types.hpp"

namespace engine_host {

// Crash reporter: hands the crash to the report plug-in unless reporting is disabled.
std::int32_t launch_crash_reporter(const vudo_proto_helpers::ServiceParameterRequest& request);

// The roles of client types 11, 12 and 100.
std::int32_t launch_service_manager(const vudo_proto_helpers::ServiceParameterRequest& request);
std::int32_t launch_udp_downloader();
std::int32_t launch_warm_engine_live();

// Loads every plug-in library once: one entry of each, with null arguments.
void warm_live_engine();

// The launch modes of features 400, 401/402, 501 and 600, and the live engine without them.
std::int32_t launch_deprecated_live_engine();
std::int32_t launch_deprecated_display_capture();
std::int32_t launch_display_area_compare(
    const vudo_proto_helpers::ServiceParameterRequest& request);
std::int32_t launch_example_render_native_iced();
std::int32_t launch_process_strength_arm();
std::int32_t just_register_plugin_screen_probe();

}  // namespace engine_host
