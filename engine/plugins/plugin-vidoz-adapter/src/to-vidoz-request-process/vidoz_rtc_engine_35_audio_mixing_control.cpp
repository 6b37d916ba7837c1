// Command 35: starts mixing a music file into the engine's audio, or pauses, stops or resumes
// the file being mixed.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace control_content = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    to_vidoz_35_audio_mixing_control::to_vidoz35_audio_mixing_control_request::control_content;

ToVidoz35AudioMixingControlResponse VidozRtcEngine::c_35_audio_mixing_control(
    const ToVidoz35AudioMixingControlRequest& request) {
    using Response = ToVidoz35AudioMixingControlResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_35;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.control_content;
    if (!either) return live_adapter_glue::answer_failed(kEither, "CONTROL_CONTENT_NOT_SET err");
    vidoz::rtc::IRtcEngine& rtc = *(*engine)->m_rtc_engine;
    int code = 0;
    const char* call = nullptr;
    if (request.holds_start_command()) {
        const auto& start = std::get<control_content::StartCommand>(*either).value;
        call = "startAudioMixing";
        code =
            start.start_pos
                ? rtc.startAudioMixing(start.audio_file_path.c_str(), start.loop_back, start.cycle,
                                       static_cast<int>(*start.start_pos))
                : rtc.startAudioMixing(start.audio_file_path.c_str(), start.loop_back, start.cycle);
    } else {
        // Pause 1, Stop 2, Resume 3; any other value calls nothing.
        switch (std::get<control_content::ControlCommand>(*either).value) {
            case 1:
                call = "pauseAudioMixing";
                code = rtc.pauseAudioMixing();
                break;
            case 2:
                call = "stopAudioMixing";
                code = rtc.stopAudioMixing();
                break;
            case 3:
                call = "resumeAudioMixing";
                code = rtc.resumeAudioMixing();
                break;
            default:
                break;
        }
    }
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
