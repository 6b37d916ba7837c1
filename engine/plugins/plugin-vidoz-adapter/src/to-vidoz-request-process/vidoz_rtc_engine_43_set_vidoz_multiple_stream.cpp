// Command 43: the dual-stream mode of the main channel or a connection, its switch, and which
// stream of a remote user to receive; the channel-info field alone chooses the connection call.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace multiple_command_stream_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_43_set_vidoz_multiple_stream::
        to_vidoz43_set_vidoz_multiple_stream_request::multiple_command_stream_either_data;

namespace command_43 {
namespace {

// 1 and 0 as asked; every other value is the automatic mode.
vidoz::rtc::SIMULCAST_STREAM_MODE c_43_convert_to_vidoz_stream_enum(std::int32_t mode) {
    if (mode == 1) return vidoz::rtc::ENABLE_SIMULCAST_STREAM;
    if (mode == 0) return vidoz::rtc::DISABLE_SIMULCAST_STREAM;
    return vidoz::rtc::AUTO_SIMULCAST_STREAM;
}

int to_int(std::uint32_t value) { return static_cast<int>(value); }

}  // namespace
}  // namespace command_43

vidoz::rtc::SimulcastStreamConfig VidozRtcEngine::c_43_convert_to_vidoz_stream_config(
    const StreamModeConfig* config) {
    using namespace command_43;
    if (!config) return {{0, 0}, 0, 0};
    return {{to_int(config->width), to_int(config->height)},
            to_int(config->k_bitrate),
            to_int(config->frame_rate)};
}

ToVidoz43SetVidozMultipleStreamResponse VidozRtcEngine::c_43_get_vidoz_version(
    const ToVidoz43SetVidozMultipleStreamRequest& request) {
    using namespace command_43;
    using Response = ToVidoz43SetVidozMultipleStreamResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_43;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.multiple_command_stream_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither,
                                                "MULTIPLE_COMMAND_STREAM_EITHER_DATA_NOT_SET err");
    vidoz::rtc::IRtcEngine& main = *(*engine)->m_rtc_engine;
    vidoz::rtc::IRtcEngineEx& ex = *(*engine)->m_rtc_engine_ex;
    int code = 0;
    const char* call = nullptr;
    if (request.holds_set_data_message_dual_stream_mode_or_ex()) {
        const auto& set =
            std::get<multiple_command_stream_either_data::SetDataMessageDualStreamModeOrEx>(*either)
                .value;
        const auto mode = c_43_convert_to_vidoz_stream_enum(set.stream_enum_data_mode);
        const auto config = c_43_convert_to_vidoz_stream_config(
            set.stream_data_mode_config ? &*set.stream_data_mode_config : nullptr);
        if (set.stream_mode_ex_info) {
            call = "setDualStreamModeEx";
            code = ex.setDualStreamModeEx(
                mode, config, c_17_convert_to_vidoz_rtc_connection(*set.stream_mode_ex_info));
        } else {
            call = "setDualStreamMode";
            code = main.setDualStreamMode(mode, config);
        }
    } else if (request.holds_enable_data_message_dual_stream_mode_or_ex()) {
        const auto& enable =
            std::get<multiple_command_stream_either_data::EnableDataMessageDualStreamModeOrEx>(
                *either)
                .value;
        const auto config = c_43_convert_to_vidoz_stream_config(
            enable.stream_data_mode_config ? &*enable.stream_data_mode_config : nullptr);
        if (enable.stream_enabled_ex_info) {
            call = "enableDualStreamModeEx";
            code = ex.enableDualStreamModeEx(
                enable.enabled_dual, config,
                c_17_convert_to_vidoz_rtc_connection(*enable.stream_enabled_ex_info));
        } else {
            call = "enableDualStreamMode";
            code = main.enableDualStreamMode(enable.enabled_dual, config);
        }
    } else {
        const auto& remote =
            std::get<multiple_command_stream_either_data::SetDataRemoteVideoStreamTypeOrEx>(*either)
                .value;
        const auto type =
            c_17_convert_video_stream_type_from_proto_to_vidoz(remote.video_stream_data_enum);
        if (remote.remote_video_stream_set_ex_info) {
            call = "setRemoteVideoStreamTypeEx";
            code = ex.setRemoteVideoStreamTypeEx(
                remote.user_id, type,
                c_17_convert_to_vidoz_rtc_connection(*remote.remote_video_stream_set_ex_info));
        } else {
            call = "setRemoteVideoStreamType";
            code = main.setRemoteVideoStreamType(remote.user_id, type);
        }
    }
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
