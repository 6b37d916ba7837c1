// Command 28: the periodic audio volume reports of the main channel or of a connection.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz28EnableAudioVolumeIndicationResponse VidozRtcEngine::c_28_enable_audio_volume_indication(
    const ToVidoz28EnableAudioVolumeIndicationRequest& request) {
    using Response = ToVidoz28EnableAudioVolumeIndicationResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_28;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const bool report_vad =
        request.report_vad_message_data && request.report_vad_message_data->report_vad_data;
    if (request.enable_volume_indication_ex_info) {
        const int code = (*engine)->m_rtc_engine_ex->enableAudioVolumeIndicationEx(
            request.interval_ms, request.smooth, report_vad,
            c_17_convert_to_vidoz_rtc_connection(*request.enable_volume_indication_ex_info));
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("enableAudioVolumeIndicationEx err: {}", code));
    } else {
        const int code = (*engine)->m_rtc_engine->enableAudioVolumeIndication(
            request.interval_ms, request.smooth, report_vad);
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("enableAudioVolumeIndication err: {}", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
