// Command 46: destroys a custom video track; a capture still running on it is left running and
// its pushes fail.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_custom_capture.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace command_46 {
namespace {
constexpr const char* kFile = "vidoz_rtc_engine_46_destroy_custom_video_track";
}  // namespace
}  // namespace command_46

ToVidoz46DestroyCustomVideoTrackResponse VidozRtcEngine::c_46_destroy_custom_video_track(
    const ToVidoz46DestroyCustomVideoTrackRequest& request) {
    using namespace command_46;
    using Response = ToVidoz46DestroyCustomVideoTrackResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_46;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) {
        const std::string text = fmt::format("engine null, ptr:0x{:x}", request.engine_ptr);
        VidozLogger::print_vidoz_log_string_error(
            fmt::format("[{}][fn:c_46_destroy_custom_video_track]{}", kFile, text));
        return live_adapter_glue::answer_failed(kEither, text);
    }
    const int code = (*engine)->m_rtc_engine->destroyCustomVideoTrack(
        clamp_custom_track_id(request.video_track_id));
    if (code != 0) {
        const std::string text = fmt::format(
            "[{}][fn:c_46_destroy_custom_video_track]destroyCustomVideoTrack err:{}, track_id:{}",
            kFile, code, request.video_track_id);
        VidozLogger::print_vidoz_log_string_error(text);
        return live_adapter_glue::answer_failed(kEither, text);
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither).result = 0;
    VidozLogger::print_vidoz_log_string_info(fmt::format(
        "[{}][fn:c_46_destroy_custom_video_track]ok, track_id:{}", kFile, request.video_track_id));
    return response;
}

}  // namespace vidoz_adapter
