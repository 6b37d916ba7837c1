// Command 36: the video encoder of the main channel or of a connection; exactly one engine call.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace channel_ex_info_select_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_36_set_video_encode_configuration::
        to_vidoz36_set_video_encode_configuration_request::channel_ex_info_select_either_data;

ToVidoz36SetVideoEncodeConfigurationResponse VidozRtcEngine::c_36_set_video_encode_configuration(
    const ToVidoz36SetVideoEncodeConfigurationRequest& request) {
    using Response = ToVidoz36SetVideoEncodeConfigurationResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_36;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    vidoz::rtc::VideoEncoderConfiguration config;
    config.codecType = convert_codec_type(request.codec_type_field);
    config.dimensions = {static_cast<int>(request.width), static_cast<int>(request.height)};
    config.frameRate = static_cast<int>(request.frame_rate);
    config.bitrate = static_cast<int>(request.bit_rate);
    config.minBitrate = static_cast<int>(request.min_bit_rate);
    config.orientationMode = convert_orientation_mode(request.orientation_mode_enum_field);
    config.degradationPreference = convert_degradation(request.degradation_preference_field);
    config.mirrorMode = convert_mirror_mode_type(request.mirror_mode_type_field);
    config.advanceOptions = {-1, -1, false};
    // The newer connection field takes precedence over the one-of.
    const ChannelJoinedInfo* connection = nullptr;
    if (request.video_config_channel_ex_info)
        connection = &*request.video_config_channel_ex_info;
    else if (request.holds_channel_ex_info())
        connection = &std::get<channel_ex_info_select_either_data::ChannelExInfo>(
                          *request.channel_ex_info_select_either_data)
                          .value;
    if (connection) {
        const int code = (*engine)->m_rtc_engine_ex->setVideoEncoderConfigurationEx(
            config, c_17_convert_to_vidoz_rtc_connection(*connection));
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("setVideoEncoderConfigurationEx err: {}", code));
    } else {
        const int code = (*engine)->m_rtc_engine->setVideoEncoderConfiguration(config);
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("setVideoEncoderConfiguration err: {}", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
