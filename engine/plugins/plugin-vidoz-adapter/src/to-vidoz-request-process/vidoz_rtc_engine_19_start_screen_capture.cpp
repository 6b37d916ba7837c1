// Command 19: starts a screen or window capture, by display or window id (the classical form)
// or into the primary or secondary screen source with a full configuration.

#include <fmt/format.h>

#include <vector>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace screen_capture_command_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_19_start_screen_capture::
        to_vidoz19_start_screen_capture_request::screen_capture_command_either_data;
namespace share_type = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    to_vidoz_19_start_screen_capture::to_vidoz19_start_screen_capture_request::
        screen_capture_classical::share_type;

namespace command_19 {
namespace {

namespace request_types = vidoz_client::to_vidoz_19_start_screen_capture::
    to_vidoz19_start_screen_capture_request::screen_capture_config;

// The engine's parameters: its defaults with the message's size, rate, bitrate, cursor and focus.
vidoz::rtc::ScreenCaptureParameters convert_proto_parameter(
    const request_types::ScreenCaptureParameter& parameter) {
    vidoz::rtc::ScreenCaptureParameters out;
    out.dimensions = {static_cast<int>(parameter.width), static_cast<int>(parameter.height)};
    out.frameRate = parameter.frame_rate;
    out.bitrate = parameter.bit_rate;
    out.captureMouseCursor = parameter.capture_mouse;
    out.windowFocus = parameter.window_focus;
    return out;
}

}  // namespace
}  // namespace command_19

vidoz::rtc::Rectangle VidozRtcEngine::convert_proto_rectangle_to_vidoz(
    const IntegerRectangle& rectangle) {
    return {static_cast<int>(rectangle.x), static_cast<int>(rectangle.y),
            static_cast<int>(rectangle.width), static_cast<int>(rectangle.height)};
}

ToVidoz19StartScreenCaptureResponse VidozRtcEngine::c_19_start_screen_capture(
    const ToVidoz19StartScreenCaptureRequest& request) {
    using namespace command_19;
    using Response = ToVidoz19StartScreenCaptureResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_19;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.screen_capture_command_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither,
                                                "SCREEN_CAPTURE_COMMAND_EITHER_DATA_NOT_SET err");
    vidoz::rtc::IRtcEngine& rtc = *(*engine)->m_rtc_engine;
    if (request.holds_capture_screen_classical()) {
        const auto& classical =
            std::get<screen_capture_command_either_data::CaptureScreenClassical>(*either).value;
        const vidoz::rtc::Rectangle region =
            convert_proto_rectangle_to_vidoz(classical.region_rectangle_classical);
        // The classical form excludes no windows.
        const vidoz::rtc::ScreenCaptureParameters parameters =
            convert_proto_parameter(classical.screen_parameter_capture);
        if (!classical.share_type)
            return live_adapter_glue::answer_failed(kEither, "SHARE_TYPE_NOT_SET err");
        const int code = classical.holds_display_id()
                             ? rtc.startScreenCaptureByDisplayId(
                                   std::get<share_type::DisplayId>(*classical.share_type).value,
                                   region, parameters)
                             : rtc.startScreenCaptureByWindowId(
                                   std::get<share_type::WindowId>(*classical.share_type).value,
                                   region, parameters);
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("startScreenCaptureByDisplayId err: {}", code));
    } else {
        const auto& beta =
            std::get<screen_capture_command_either_data::CaptureScreenBeta>(*either).value;
        const auto& source = beta.screen_capture_config;
        vidoz::rtc::ScreenCaptureConfiguration config;
        config.isCaptureWindow = source.is_capture_window;
        config.displayId = source.display_id;
        config.screenRect = convert_proto_rectangle_to_vidoz(source.region_rectangle);
        config.windowId = source.window_id;
        config.params = convert_proto_parameter(source.parameter);
        const std::vector<vidoz::rtc::view_t> excluded(source.parameter.exclude_window_list.begin(),
                                                       source.parameter.exclude_window_list.end());
        config.params.excludeWindowList = excluded.empty() ? nullptr : excluded.data();
        config.params.excludeWindowCount = static_cast<int>(excluded.size());
        if (beta.screen_shared_index == 1 || beta.screen_shared_index == 2) {
            const bool first = beta.screen_shared_index == 1;
            const int code =
                rtc.startScreenCapture(first ? vidoz::media::VIDEO_SOURCE_SCREEN_PRIMARY
                                             : vidoz::media::VIDEO_SOURCE_SCREEN_SECONDARY,
                                       config);
            if (code != 0)
                return live_adapter_glue::answer_failed(
                    kEither,
                    fmt::format("{} err: {}",
                                first ? "startPrimaryScreenCapture" : "startSecondaryScreenCapture",
                                code));
        }
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
