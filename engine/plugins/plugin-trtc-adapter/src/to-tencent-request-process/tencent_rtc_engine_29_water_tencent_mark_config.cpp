// Command 29: the watermark of one of the instance's streams, its image made a file on disk by
// the image entry (from pixels, a file or a URL) before the SDK is given its path.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace tencent_command_29 {
namespace {

using Response29 = ToTencentLive29WaterTencentMarkConfigResponse;
constexpr auto kEither29 = &Response29::to_tencent_live_response_either_state_data_29;
namespace choice = water_mark_request::water_tencent_config_mark_either_data;
using Choice = water_mark_request::WaterTencentConfigMarkEitherData;
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

// The image request as the entry reads it: no bytes when the command carried none, or one that
// names no image, so that the entry answers the empty request's text.
template <class ImageRequest>
std::vector<std::uint8_t> encoded_image_request(const ImageRequest& image) {
    if (!image.m_carried.decoded() || !image.has_create_image_either_data()) return {};
    return image.encode_to_vec();
}

}  // namespace
}  // namespace tencent_command_29

ToTencentLive29WaterTencentMarkConfigResponse
TencentRtcEngine::c_tencent_29_water_tencent_mark_config(
    const ToTencentLive29WaterTencentMarkConfigRequest& request) {
    using namespace tencent_command_29;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither29, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto stream =
        static_cast<trtc::TRTCVideoStreamType>(convert_proto_to_tencent_video_stream_type(
            request.tencent_video_water_stream_addition_or_remove_mark_type));
    const auto& either = request.water_tencent_config_mark_either_data;
    if (!request.has_water_tencent_config_mark_either_data())
        return answer_failed(kEither29, "WATER_TENCENT_CONFIG_MARK_EITHER_DATA_NOT_SET err");
    switch (either->index()) {
        case kIndex<choice::EmptyCommandEitherFieldData>:
            return answer_failed(kEither29, "kEmptyCommandEitherFieldData err");
        case kIndex<choice::WaterTencentCommandAdditionFieldData>: {
            const auto& addition =
                std::get<choice::WaterTencentCommandAdditionFieldData>(*either).value;
            const std::vector<std::uint8_t> image =
                encoded_image_request(addition.image_water_mark_tencent_field_data);
            static constexpr std::uint8_t kNoBytes = 0;
            std::string path;
            const std::int32_t code = plugin_g_trtc_adapter_60_0_image_disk_path_from_request(
                image.empty() ? &kNoBytes : image.data(), image.size(), &path,
                &vudo_base::set_string_closure);
            if (code != 0)
                return answer_failed(
                    kEither29,
                    fmt::format("plugin_g_trtc_adapter_60_0_image_disk_path_from_request err: {}",
                                path));
            cloud->setWaterMark(stream, path.c_str(), trtc::TRTCWaterMarkSrcTypeFile, 0, 0,
                                addition.x_tencent_offset, addition.y_tencent_offset,
                                addition.tencent_width_radio, addition.visible_in_tencent_preview);
            break;
        }
        case kIndex<choice::WaterTencentCommandRemoveFieldData>:
            cloud->setWaterMark(stream, nullptr, trtc::TRTCWaterMarkSrcTypeFile, 0, 0, 0.0f, 0.0f,
                                0.0f, false);
            break;
        default:
            break;
    }
    Response29 response;
    answer_success(response, kEither29);
    return response;
}

}  // namespace trtc_adapter
