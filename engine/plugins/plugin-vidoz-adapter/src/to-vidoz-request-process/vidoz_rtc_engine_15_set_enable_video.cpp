// Command 15: the video module, local video and the publishing of local video.

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_local_media_switch.hpp"

namespace vidoz_adapter {

namespace enable_video_either_data =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_15_enable_video::to_vidoz15_enable_video_request::enable_video_either_data;

ToVidoz15EnableVideoResponse VidozRtcEngine::c_15_set_enable_video(
    const ToVidoz15EnableVideoRequest& request) {
    using Response = ToVidoz15EnableVideoResponse;
    using vidoz::rtc::IRtcEngine;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_15;
    static constexpr LocalMediaCalls kCalls{&IRtcEngine::enableVideo,
                                            &IRtcEngine::disableVideo,
                                            &IRtcEngine::enableLocalVideo,
                                            &IRtcEngine::muteLocalVideoStream,
                                            &vidoz::rtc::IRtcEngineEx::muteLocalVideoStreamEx,
                                            "only enableVideo",
                                            "only disableVideo",
                                            "enable_data_local_video",
                                            "muteLocalVideoStream",
                                            "muteLocalVideoStreamEx"};
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.enable_video_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither, "ENABLE_VIDEO_EITHER_DATA_NOT_SET err");
    std::optional<std::string> failed;
    switch (either->index()) {
        case 0:
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::Enable,
                std::get<enable_video_either_data::EnableDataVideo>(*either).value, nullptr);
            break;
        case 1:
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::Local,
                std::get<enable_video_either_data::EnableDataLocalVideo>(*either).value, nullptr);
            break;
        case 2:
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::Mute,
                std::get<enable_video_either_data::MuteLocalVideoStream>(*either).value, nullptr);
            break;
        default: {
            const auto& ex =
                std::get<enable_video_either_data::MuteLocalVideoExStream>(*either).value;
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::MuteEx, ex.mute_data_local_video_stream,
                ex.mute_local_video_ex_info ? &*ex.mute_local_video_ex_info : nullptr);
        }
    }
    if (failed) return live_adapter_glue::answer_failed(kEither, *std::move(failed));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
