// Command 17: joins the main channel, or an additional one through a connection.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace join_channel_info_any =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_17_join_channel::to_vidoz17_join_channel_request::join_channel_info_any;

ToVidoz17JoinChannelResponse VidozRtcEngine::c_17_set_join_channel(
    const ToVidoz17JoinChannelRequest& request) {
    using Response = ToVidoz17JoinChannelResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_17;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const vidoz::rtc::ChannelMediaOptions options =
        c_17_set_join_channel_media_option_from_proto(request.join_option_field);
    const auto& info = request.join_channel_info_any;
    if (!info)
        return live_adapter_glue::answer_failed(kEither, "JOIN_CHANNEL_INFO_ANY_NOT_SET err");
    if (request.holds_join_info()) {
        const ChannelJoinedInfo& joined = std::get<join_channel_info_any::JoinInfo>(*info).value;
        const int code = (*engine)->m_rtc_engine->joinChannel(
            request.token.c_str(), joined.channel_name.c_str(), joined.user_id, options);
        if (code != 0)
            return live_adapter_glue::answer_failed(kEither,
                                                    fmt::format("joinChannel err: {}", code));
    } else {
        // The engine's second event handler is not passed: events come to the main one.
        const int code = (*engine)->m_rtc_engine_ex->joinChannelEx(
            request.token.c_str(),
            c_17_convert_to_vidoz_rtc_connection(
                std::get<join_channel_info_any::JoinInfoEx>(*info).value),
            options, nullptr);
        if (code != 0)
            return live_adapter_glue::answer_failed(kEither,
                                                    fmt::format("joinChannelEx err: {}", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
