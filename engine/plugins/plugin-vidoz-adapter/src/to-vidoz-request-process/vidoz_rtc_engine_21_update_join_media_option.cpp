// Command 21: changes the media options of the main channel or of a connection.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace channel_case_media_option_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_21_update_channel_media_option::
        to_vidoz21_update_channel_media_option_request::channel_case_media_option_either_data;

ToVidoz21UpdateChannelMediaOptionResponse VidozRtcEngine::c_21_update_join_media_option(
    const ToVidoz21UpdateChannelMediaOptionRequest& request) {
    using Response = ToVidoz21UpdateChannelMediaOptionResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_21;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.channel_case_media_option_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(
            kEither, "CHANNEL_CASE_MEDIA_OPTION_EITHER_DATA_NOT_SET err");
    if (request.holds_channel_media_option_field()) {
        const int code = (*engine)->m_rtc_engine->updateChannelMediaOptions(
            c_17_set_join_channel_media_option_from_proto(
                std::get<channel_case_media_option_either_data::ChannelMediaOptionField>(*either)
                    .value));
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("updateChannelMediaOptions err: {}", code));
    } else {
        const auto& ex =
            std::get<channel_case_media_option_either_data::ChannelMediaExOptionField>(*either)
                .value;
        const int code = (*engine)->m_rtc_engine_ex->updateChannelMediaOptionsEx(
            c_17_set_join_channel_media_option_from_proto(ex.join_option_field),
            c_17_convert_to_vidoz_rtc_connection(ex.channel_info_ex));
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("updateChannelMediaOptionsEx err: {}", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
