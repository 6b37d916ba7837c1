// Command 16: the audio module, local audio and the publishing of local audio.

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_local_media_switch.hpp"

namespace vidoz_adapter {

namespace enable_audio_either_data =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_16_enable_audio::to_vidoz16_enable_audio_request::enable_audio_either_data;

ToVidoz16EnableAudioResponse VidozRtcEngine::c_16_set_enable_audio(
    const ToVidoz16EnableAudioRequest& request) {
    using Response = ToVidoz16EnableAudioResponse;
    using vidoz::rtc::IRtcEngine;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_16;
    static constexpr LocalMediaCalls kCalls{&IRtcEngine::enableAudio,
                                            &IRtcEngine::disableAudio,
                                            &IRtcEngine::enableLocalAudio,
                                            &IRtcEngine::muteLocalAudioStream,
                                            &vidoz::rtc::IRtcEngineEx::muteLocalAudioStreamEx,
                                            "enableAudio",
                                            "disableAudio",
                                            "enable_data_local_audio",
                                            "muteLocalAudioStream",
                                            "muteLocalAudioStreamEx"};
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.enable_audio_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither, "ENABLE_AUDIO_EITHER_DATA_NOT_SET err");
    std::optional<std::string> failed;
    switch (either->index()) {
        case 0:
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::Enable,
                std::get<enable_audio_either_data::EnableDataAudio>(*either).value, nullptr);
            break;
        case 1:
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::Local,
                std::get<enable_audio_either_data::EnableDataLocalAudio>(*either).value, nullptr);
            break;
        case 2:
            failed = switch_local_media(
                **engine, kCalls, LocalMediaCase::Mute,
                std::get<enable_audio_either_data::MuteLocalAudioStream>(*either).value, nullptr);
            break;
        default: {
            // The connection is a required member of this message: always present.
            const auto& ex =
                std::get<enable_audio_either_data::MuteLocalAudioExStream>(*either).value;
            failed =
                switch_local_media(**engine, kCalls, LocalMediaCase::MuteEx,
                                   ex.mute_data_local_audio_stream, &ex.mute_local_audio_ex_info);
        }
    }
    if (failed) return live_adapter_glue::answer_failed(kEither, *std::move(failed));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
