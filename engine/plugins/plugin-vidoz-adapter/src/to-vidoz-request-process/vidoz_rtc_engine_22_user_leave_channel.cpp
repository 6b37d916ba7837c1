// Command 22: leaves the main channel or a connection, under the exclusive engine lock so that
// it never overlaps engine creation or release. A released engine answers with its own text.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace leave_channel_type =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_22_leave_channel::to_vidoz22_leave_channel_request::leave_channel_type;

ToVidoz22LeaveChannelResponse VidozRtcEngine::c_22_user_leave_channel(
    const ToVidoz22LeaveChannelRequest& request) {
    using Response = ToVidoz22LeaveChannelResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_22;
    std::unique_lock lock(m_vidoz_engine_lock);
    VidozRtcEngine* engine = find_engine(request.engine_ptr);
    if (!engine)
        return live_adapter_glue::answer_failed(
            kEither,
            fmt::format("engine pointer is no engine of this process: {}", request.engine_ptr));
    if (!engine->m_rtc_engine_ex)
        return live_adapter_glue::answer_failed(kEither, "vidoz_live_engine_ex null");
    if (!engine->m_rtc_engine)
        return live_adapter_glue::answer_failed(kEither, "vidoz_live_engine null");
    const auto& either = request.leave_channel_type;
    if (!either) return live_adapter_glue::answer_failed(kEither, "LEAVE_CHANNEL_TYPE_NOT_SET err");
    if (request.holds_leave_channel_origin()) {
        const auto& option = std::get<leave_channel_type::LeaveChannelOrigin>(*either).value;
        vidoz::rtc::LeaveChannelOptions options;
        options.stopAudioMixing = option.stop_audio_mixing;
        options.stopAllEffect = option.stop_all_effect;
        options.stopMicrophoneRecording = option.stop_micro_phone_record;
        const int code = engine->m_rtc_engine->leaveChannel(options);
        if (code != 0)
            return live_adapter_glue::answer_failed(kEither,
                                                    fmt::format("leave channel err: {}", code));
    } else {
        const int code =
            engine->m_rtc_engine_ex->leaveChannelEx(c_17_convert_to_vidoz_rtc_connection(
                std::get<leave_channel_type::ChannelUserInfo>(*either).value));
        if (code != 0)
            return live_adapter_glue::answer_failed(kEither,
                                                    fmt::format("leaveChannelEx err: {}", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
