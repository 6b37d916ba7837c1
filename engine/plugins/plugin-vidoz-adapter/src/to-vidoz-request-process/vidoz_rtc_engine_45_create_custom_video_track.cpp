// Command 45: a new custom video track of the engine, for frames the interface produces itself.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace command_45 {
namespace {
constexpr const char* kFile = "vidoz_rtc_engine_45_create_custom_video_track";
constexpr vidoz::video_track_id_t kNoTrack = 0xFFFFFFFF;
}  // namespace
}  // namespace command_45

ToVidoz45CreateCustomVideoTrackResponse VidozRtcEngine::c_45_create_custom_video_track(
    const ToVidoz45CreateCustomVideoTrackRequest& request) {
    using namespace command_45;
    using Response = ToVidoz45CreateCustomVideoTrackResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_45;
    // A zero, unknown or released engine is no engine to make a track on.
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) {
        const std::string text = fmt::format("engine null, ptr:0x{:x}", request.engine_ptr);
        VidozLogger::print_vidoz_log_string_error(
            fmt::format("[{}][fn:c_45_create_custom_video_track]{}", kFile, text));
        return live_adapter_glue::answer_failed(kEither, text);
    }
    const vidoz::video_track_id_t track = (*engine)->m_rtc_engine->createCustomVideoTrack();
    if (track == kNoTrack) {
        const std::string text = fmt::format(
            "[{}][fn:c_45_create_custom_video_track]createCustomVideoTrack err, track_id:{}", kFile,
            track);
        VidozLogger::print_vidoz_log_string_error(text);
        return live_adapter_glue::answer_failed(kEither, text);
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither).video_track_id =
        static_cast<std::int32_t>(track);
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("[{}][fn:c_45_create_custom_video_track]ok, track_id:{}", kFile, track));
    return response;
}

}  // namespace vidoz_adapter
