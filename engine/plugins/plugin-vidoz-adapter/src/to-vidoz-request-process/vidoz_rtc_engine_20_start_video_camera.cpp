// Command 20: starts the first or the second camera with the asked device and capture format.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz20StartVideoCaptureResponse VidozRtcEngine::c_20_start_video_camera(
    const ToVidoz20StartVideoCameraRequest& request) {
    using Response = ToVidoz20StartVideoCaptureResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_20;
    constexpr std::size_t kMaxDeviceIdLength = vidoz::rtc::MAX_DEVICE_ID_LENGTH;
    if (request.device_id.size() >= kMaxDeviceIdLength)
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("MAX_DEVICE_ID_LENGTH err: {}, {}", request.device_id.size(),
                                 kMaxDeviceIdLength));
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    vidoz::rtc::CameraCapturerConfiguration config;
    config.deviceId = request.device_id.c_str();
    config.format.width = static_cast<int>(request.width);
    config.format.height = static_cast<int>(request.height);
    config.format.fps = static_cast<int>(request.frame_rate);
    if (request.index == 1 || request.index == 2) {
        const bool first = request.index == 1;
        const int code = (*engine)->m_rtc_engine->startCameraCapture(
            first ? vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY
                  : vidoz::media::VIDEO_SOURCE_CAMERA_SECONDARY,
            config);
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither,
                fmt::format("startCameraCapture {} err: {}",
                            first ? "VIDEO_SOURCE_CAMERA" : "VIDEO_SOURCE_CAMERA_SECONDARY", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
