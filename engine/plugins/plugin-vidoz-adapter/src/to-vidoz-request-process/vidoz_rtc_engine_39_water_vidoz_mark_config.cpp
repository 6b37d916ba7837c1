// Command 39: adds a watermark to the local video of the main channel or a connection, its image
// made a file by export 60_0 before any engine call, or clears them; the channel-info field alone
// chooses the connection call.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace vidoz_adapter {

namespace water_fit_mode_config_either_data =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_39_water_vidoz_mark_config::to_vidoz39_water_vidoz_mark_config_request::
            command_water_mark_addition::water_fit_mode_config_either_data;

namespace command_39 {
namespace {

namespace mark =
    vidoz_client::to_vidoz_39_water_vidoz_mark_config::to_vidoz39_water_vidoz_mark_config_request;

// The engine's options as the addition asks: by rectangles (cover position) or by ratios of the
// video (image ratio), the other form's fields zero.
vidoz::rtc::WatermarkOptions watermark_options(const mark::CommandWaterMarkAddition& addition) {
    vidoz::rtc::WatermarkOptions options;
    options.visibleInPreview = addition.visible_in_preview;
    const auto& fit = *addition.water_fit_mode_config_either_data;
    if (addition.holds_cover_position_mode_field_data()) {
        const auto& cover =
            std::get<water_fit_mode_config_either_data::CoverPositionModeFieldData>(fit).value;
        options.positionInLandscapeMode =
            VidozRtcEngine::convert_proto_rectangle_to_vidoz(cover.position_in_landscape_mode);
        options.positionInPortraitMode =
            VidozRtcEngine::convert_proto_rectangle_to_vidoz(cover.position_in_portrait_mode);
        options.mode = vidoz::rtc::FIT_MODE_COVER_POSITION;
    } else {
        const auto& ratio =
            std::get<water_fit_mode_config_either_data::ImageRadioModeFieldData>(fit).value;
        options.watermarkRatio = {ratio.x_radio, ratio.y_radio, ratio.width_radio};
        options.mode = vidoz::rtc::FIT_MODE_USE_IMAGE_RATIO;
    }
    return options;
}

}  // namespace
}  // namespace command_39

ToVidoz39WaterVidozMarkConfigResponse VidozRtcEngine::c_39_water_vidoz_mark_config(
    const ToVidoz39WaterVidozMarkConfigRequest& request) {
    using namespace command_39;
    using Response = ToVidoz39WaterVidozMarkConfigResponse;
    using live_adapter_glue::answer_failed;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_39;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return answer_failed(kEither, engine.error());
    const auto& either = request.command_water_mark_either_data_config;
    if (!request.has_command_water_mark_either_data_config())
        return answer_failed(kEither, "COMMAND_WATER_MARK_EITHER_DATA_CONFIG_NOT_SET err");
    vidoz::rtc::IRtcEngine& main = *(*engine)->m_rtc_engine;
    vidoz::rtc::IRtcEngineEx& ex = *(*engine)->m_rtc_engine_ex;
    const auto* channel =
        request.water_mark_channel_ex_info ? &*request.water_mark_channel_ex_info : nullptr;
    int code = 0;
    const char* call = nullptr;
    if (request.holds_add_command_water_mark_data()) {
        const auto& addition =
            std::get<mark::command_water_mark_either_data_config::AddCommandWaterMarkData>(*either)
                .value;
        if (!addition.has_water_fit_mode_config_either_data())
            return answer_failed(kEither, "WATER_FIT_MODE_CONFIG_EITHER_DATA_NOT_SET err");
        const vidoz::rtc::WatermarkOptions options = watermark_options(addition);
        const std::vector<std::uint8_t> image =
            addition.image_water_mark_field_data.encode_to_vec();
        std::string path;
        if (const std::int32_t made = plugin_g_vidoz_adapter_60_0_image_disk_path_from_request(
                image.data(), image.size(), &path, &vudo_base::set_string_closure))
            return answer_failed(
                kEither,
                fmt::format("plugin_g_vidoz_adapter_60_0_image_disk_path_from_request err: {}",
                            path));
        if (channel) {
            call = "addVideoWatermarkEx";
            code = ex.addVideoWatermarkEx(path.c_str(), options,
                                          c_17_convert_to_vidoz_rtc_connection(*channel));
        } else {
            call = "addVideoWatermark";
            code = main.addVideoWatermark(path.c_str(), options);
        }
    } else if (channel) {
        call = "clearVideoWatermarkEx";
        code = ex.clearVideoWatermarkEx(c_17_convert_to_vidoz_rtc_connection(*channel));
    } else {
        call = "clearVideoWatermarks";
        code = main.clearVideoWatermarks();
    }
    if (code != 0) return answer_failed(kEither, fmt::format("{} err: {}", call, code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
