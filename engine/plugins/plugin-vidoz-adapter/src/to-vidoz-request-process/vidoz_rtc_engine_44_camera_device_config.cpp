// Command 44: the capture configuration of the current camera.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace camera_device_config_command_either_data = ::vudo_google_proto::command::
    module_live_vidoz::to_vidoz_live_client::to_vidoz_44_camera_device_config::
        to_vidoz44_camera_device_config_request::camera_device_config_command_either_data;

ToVidoz44CameraDeviceConfigResponse VidozRtcEngine::c_44_camera_device_config(
    const ToVidoz44CameraDeviceConfigRequest& request) {
    using Response = ToVidoz44CameraDeviceConfigResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_44;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.camera_device_config_command_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(
            kEither, "CAMERA_DEVICE_CONFIG_COMMAND_EITHER_DATA_NOT_SET err");
    const auto& command =
        std::get<
            camera_device_config_command_either_data::CameraSetCaptureConfigurationFieldCommand>(
            *either)
            .value;
    vidoz::rtc::CameraCapturerConfiguration config;
    config.deviceId = command.camera_device_id.c_str();
    config.format.width = static_cast<int>(command.pixel_size_data.width);
    config.format.height = static_cast<int>(command.pixel_size_data.height);
    config.format.fps = static_cast<int>(command.frame_per_second);
    config.followEncodeDimensionRatio = command.follow_encode_dimension_ratio;
    const int code = (*engine)->m_rtc_engine->setCameraCapturerConfiguration(config);
    if (code != 0)
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("setCameraCapturerConfiguration err: {}", code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
