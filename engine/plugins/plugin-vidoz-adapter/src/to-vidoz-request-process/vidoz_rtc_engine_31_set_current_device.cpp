// Command 31: makes a playback, recording or video device the current one.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace current_device_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_31_set_current_device::to_vidoz31_set_current_device_request::
        current_device_id::current_device_data;

ToVidoz31SetCurrentDeviceResponse VidozRtcEngine::c_31_set_current_device(
    const ToVidoz31SetCurrentDeviceRequest& request) {
    using Response = ToVidoz31SetCurrentDeviceResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_31;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.current_device_id.current_device_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither, "CURRENT_DEVICE_DATA_NOT_SET err");
    std::string error;
    int code = 0;
    const char* call = nullptr;
    if (request.current_device_id.holds_video_device_id()) {
        auto& manager = (*engine)->get_or_init_video_manager(error);
        if (!error.empty())
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("get_or_init_video_manager err: {}", error));
        call = "setDevice";
        code =
            manager->setDevice(std::get<current_device_data::VideoDeviceId>(*either).value.c_str());
    } else {
        auto& manager = (*engine)->get_or_init_audio_manager(error);
        if (!error.empty())
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("get_or_init_audio_manager err: {}", error));
        const bool playback = request.current_device_id.holds_audio_play_device_id();
        call = playback ? "setPlaybackDevice" : "setRecordingDevice";
        code = playback
                   ? manager->setPlaybackDevice(
                         std::get<current_device_data::AudioPlayDeviceId>(*either).value.c_str())
                   : manager->setRecordingDevice(
                         std::get<current_device_data::AudioRecordDeviceId>(*either).value.c_str());
    }
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format("{} err: {}", call, code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
