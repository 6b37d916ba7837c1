#include "video_capture_access.hpp"

#include <exception>
#include <string>

#include "capture_access/authorization_status.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace command_hub {

bool VideoCaptureAccess::valid_has_video_capture_access() {
    std::string trace = "input: , ";
    std::int32_t status = capture_access::kAuthorizationNotDetermined;
    try {
        status = capture_access::authorization_status_for_video();
        VIZ_LOG_INFO("apple video access status: {}", capture_access::status_name(status));
    } catch (const std::exception& caught) {
        VIZ_LOG_ERROR("apple video access status error: {}", caught.what());
    }
    const bool access = status == capture_access::kAuthorizationAuthorized;
    trace += std::string("output: ") + (access ? "true" : "false");
    VIZ_LOG_DEBUG("io_dbg: valid_has_video_capture_access: {}", trace);
    return access;
}

}  // namespace command_hub

bool plugin_g_command_hub_50_0_valid_has_video_capture_access() {
    return command_hub::VideoCaptureAccess::valid_has_video_capture_access();
}
