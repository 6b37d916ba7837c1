// Command 23: stops the primary or the secondary screen source.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz23StopScreenCaptureResponse VidozRtcEngine::c_23_stop_screen_capture(
    const ToVidoz23StopScreenCaptureRequest& request) {
    using Response = ToVidoz23StopScreenCaptureResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_23;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    if (request.screen_index_field == 1 || request.screen_index_field == 2) {
        const bool first = request.screen_index_field == 1;
        const int code = (*engine)->m_rtc_engine->stopScreenCapture(
            first ? vidoz::media::VIDEO_SOURCE_SCREEN_PRIMARY
                  : vidoz::media::VIDEO_SOURCE_SCREEN_SECONDARY);
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither,
                fmt::format("{} err: {}",
                            first ? "stopPrimaryScreenCapture" : "stopSecondaryScreenCapture",
                            code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
