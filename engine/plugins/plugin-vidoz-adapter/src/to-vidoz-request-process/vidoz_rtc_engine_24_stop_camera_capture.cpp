// Command 24: stops the first or the second camera.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz24StopCameraCaptureResponse VidozRtcEngine::c_24_stop_camera_capture(
    const ToVidoz24StopCameraCaptureRequest& request) {
    using Response = ToVidoz24StopCameraCaptureResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_24;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    if (request.camera_index_field == 1 || request.camera_index_field == 2) {
        const bool first = request.camera_index_field == 1;
        const int code = (*engine)->m_rtc_engine->stopCameraCapture(
            first ? vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY
                  : vidoz::media::VIDEO_SOURCE_CAMERA_SECONDARY);
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither,
                fmt::format("{} err: {}",
                            first ? "stopPrimaryCameraCapture" : "stopSecondaryCameraCapture",
                            code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
