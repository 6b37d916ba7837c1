// Command 37: the orientation of a camera or of a screen capture.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz37SetVideoDeviceOrientationResponse VidozRtcEngine::c_37_set_video_device_orientation(
    const ToVidoz37SetVideoDeviceOrientationRequest& request) {
    using Response = ToVidoz37SetVideoDeviceOrientationResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_37;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    if (request.video_device_enum == 1 || request.video_device_enum == 2) {
        const bool camera = request.video_device_enum == 1;
        const char* call = camera ? "setCameraDeviceOrientation" : "setScreenCaptureOrientation";
        const auto source =
            c_37_convert_video_source_type_enum_from_proto(request.video_source_type_field);
        const auto orientation = convert_video_orientation(request.video_orientation_field);
        VidozLogger::print_vidoz_log_string_debug(fmt::format("{} video_type: {}, orientation: {}",
                                                              call, static_cast<int>(source),
                                                              static_cast<int>(orientation)));
        vidoz::rtc::IRtcEngine& rtc = *(*engine)->m_rtc_engine;
        const int code = camera ? rtc.setCameraDeviceOrientation(source, orientation)
                                : rtc.setScreenCaptureOrientation(source, orientation);
        if (code != 0)
            return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
