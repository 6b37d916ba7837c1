// Command 32: reads the current camera (after the camera-access check), playback device or
// recording device.

#include <fmt/format.h>

#include <array>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz32GetCurrentDeviceResponse VidozRtcEngine::c_32_get_current_device(
    const ToVidoz32GetCurrentDeviceRequest& request) {
    using Response = ToVidoz32GetCurrentDeviceResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_32;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const std::int32_t kind = request.device_type_field;
    if (kind < 1 || kind > 3)
        return live_adapter_glue::answer_failed(kEither, "c_32_get_current_device err");
    std::array<char, vidoz::rtc::MAX_DEVICE_ID_LENGTH> id{};
    std::string error;
    int code = 0;
    const char* failure = nullptr;
    if (kind == 1) {
        const bool access = plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access();
        if (!access)
            return live_adapter_glue::answer_failed(
                kEither,
                fmt::format("plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access: {}",
                            access));
        auto& manager = (*engine)->get_or_init_video_manager(error);
        if (!error.empty())
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("get_or_init_video_manager err: {}", error));
        failure = "rtc_video_device_manager err: {}";
        code = manager->getDevice(id.data());
    } else {
        auto& manager = (*engine)->get_or_init_audio_manager(error);
        if (!error.empty())
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("get_or_init_audio_manager err: {}", error));
        failure = kind == 2 ? "getPlaybackDevice err: {}" : "getRecordingDevice err: {}";
        code = kind == 2 ? manager->getPlaybackDevice(id.data())
                         : manager->getRecordingDevice(id.data());
    }
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither, fmt::format(fmt::runtime(failure), code));
    id.back() = '\0';
    Response response;
    auto& current = live_adapter_glue::answer_success(response, kEither).current_device_id;
    // The identifier's alternatives in order: playback, recording, video.
    switch (kind) {
        case 1:
            current.emplace_video_device_id() = id.data();
            break;
        case 2:
            current.emplace_audio_play_device_id() = id.data();
            break;
        default:
            current.emplace_audio_record_device_id() = id.data();
            break;
    }
    return response;
}

}  // namespace vidoz_adapter
