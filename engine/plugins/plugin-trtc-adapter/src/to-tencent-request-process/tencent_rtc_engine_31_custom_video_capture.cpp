// Command 31: the cloud's custom capture of one stream of an instance is switched on or off, and
// with it the capture thread that feeds the instance's raw screen segment to the cloud.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_custom_video_capture.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_31 {
namespace {

using Response31 = ToTencentLive31CustomVideoCaptureResponse;
constexpr auto kEither31 = &Response31::to_tencent_live_response_either_state_data_31;
constexpr const char* kSource = "tencent_rtc_engine_31_custom_video_capture";
constexpr std::uint32_t kDefaultFps = 10;
constexpr std::uint32_t kMaxFps = 60;

}  // namespace
}  // namespace tencent_command_31

ToTencentLive31CustomVideoCaptureResponse TencentRtcEngine::c_tencent_31_custom_video_capture(
    const ToTencentLive31CustomVideoCaptureRequest& request) {
    using namespace tencent_command_31;
    const auto& pointer = request.engine_pointer_info;
    auto inner = hold_instance(pointer.engine_pointer, pointer.instance_index);
    if (!inner) return answer_failed(kEither31, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const bool enable = request.enable.value_or(true);
    const auto stream_type = static_cast<std::uint32_t>(request.stream_type.value_or(0));
    cloud->enableCustomVideoCapture(static_cast<trtc::TRTCVideoStreamType>(stream_type), enable);
    std::uint32_t fps = request.fps.value_or(kDefaultFps);
    if (fps < 1 || fps > kMaxFps) {
        TencentLiveLogger::print_tencent_log_string_warn(fmt::format(
            "[{}][fn:c_tencent_31_custom_video_capture]invalid fps: {}, use default: 10", kSource,
            fps));
        fps = kDefaultFps;
    }
    const auto index = static_cast<std::uint32_t>((*inner)->instance_index());
    TencentLiveLogger::print_tencent_log_string_info(fmt::format(
        "[{}][fn:c_tencent_31_custom_video_capture]enableCustomVideoCapture, index: {}, enable: "
        "{}, stream_type: {}, fps: {}, pointer: 0x{:x}",
        kSource, index, enable, stream_type, fps, reinterpret_cast<std::uintptr_t>(inner->get())));
    if (!enable) {
        stopCustomVideoCapture(cloud, stream_type);
    } else if (!startCustomVideoCapture(cloud, fps, stream_type, pointer.engine_pointer, index)) {
        return answer_failed(kEither31, "startCustomVideoCapture err: capture thread not started");
    }
    Response31 response;
    answer_success(response, kEither31);
    return response;
}

}  // namespace trtc_adapter
