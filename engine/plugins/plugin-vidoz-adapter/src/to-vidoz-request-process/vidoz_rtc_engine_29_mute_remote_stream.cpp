// Command 29: mutes or unmutes one remote user's audio or video, on the main channel or on a
// connection.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace remote_info = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    to_vidoz_29_mute_remote_stream::to_vidoz29_mute_remote_stream_request::remote_info;

ToVidoz29MuteRemoteStreamResponse VidozRtcEngine::c_29_mute_remote_stream(
    const ToVidoz29MuteRemoteStreamRequest& request) {
    using Response = ToVidoz29MuteRemoteStreamResponse;
    using vidoz::rtc::IRtcEngine;
    using vidoz::rtc::IRtcEngineEx;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_29;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.remote_info;
    if (!either) return live_adapter_glue::answer_failed(kEither, "REMOTE_INFO_NOT_SET err");
    const bool audio = request.holds_audio_user_id();
    const vidoz::uid_t user = audio ? std::get<remote_info::AudioUserId>(*either).value
                                    : std::get<remote_info::VideoUserId>(*either).value;
    int code = 0;
    const char* call = nullptr;
    if (request.mute_remote_stream_ex_info) {
        const auto mute =
            audio ? &IRtcEngineEx::muteRemoteAudioStreamEx : &IRtcEngineEx::muteRemoteVideoStreamEx;
        call = audio ? "muteRemoteAudioStreamEx" : "muteRemoteVideoStreamEx";
        code = ((*engine)->m_rtc_engine_ex->*mute)(
            user, request.mute,
            c_17_convert_to_vidoz_rtc_connection(*request.mute_remote_stream_ex_info));
    } else {
        const auto mute =
            audio ? &IRtcEngine::muteRemoteAudioStream : &IRtcEngine::muteRemoteVideoStream;
        call = audio ? "muteRemoteAudioStream" : "muteRemoteVideoStream";
        code = ((*engine)->m_rtc_engine->*mute)(user, request.mute);
    }
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
