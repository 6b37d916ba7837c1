// Command 12: the instance's local preview, remote views, and render and encoder parameters.

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_12 {
namespace {

using Response12 = ToTencentLive12ChangeVideoViewStateResponse;
constexpr auto kEither12 = &Response12::to_tencent_live_response_either_state_data_12;
// The same value the render observer falls back to when no device was set.
constexpr std::int32_t kTencentCamera = 14;
namespace choice = video_request::change_video_view_either_data;
using Choice = video_request::ChangeVideoViewEitherData;
// Position of T among the alternatives, computed at compile time. The case labels thus follow the
// schema's types and stay right when alternatives are reordered.
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

// The converter reduces the number to Sub, Small or Big first, so the cast cannot produce an enum
// value outside these three.
trtc::TRTCVideoStreamType stream_of(std::int32_t stream_type) {
    return static_cast<trtc::TRTCVideoStreamType>(
        TencentRtcEngine::convert_proto_to_tencent_video_stream_type(stream_type));
}

}  // namespace
}  // namespace tencent_command_12

// Finds the instance, checks that a command was sent, and makes the cloud call for the one
// alternative held. An unknown instance is reported before a missing command.
ToTencentLive12ChangeVideoViewStateResponse TencentRtcEngine::c_tencent_12_change_video_view_state(
    const ToTencentLive12ChangeVideoViewStateRequest& request) {
    using namespace tencent_command_12;
    // The hold must last until the cloud call has been made, since the cloud pointer is taken from
    // the instance.
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither12, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.change_video_view_either_data;
    // This check must come before the switch, which dereferences the optional.
    if (!request.has_change_video_view_either_data())
        return answer_failed(kEither12, "CHANGE_VIDEO_VIEW_EITHER_DATA_NOT_SET error");
    switch (either->index()) {
        // A field that is set but holds the empty command differs from an unset field and gets its
        // own text.
        case kIndex<choice::EmptyCommandEitherFieldData>:
            return answer_failed(kEither12, "kEmptyCommandEitherFieldData error");
        case kIndex<choice::SetDataLocalRenderParameter>:
            cloud->setLocalRenderParams(convert_proto_to_tencent_render_parameter(
                std::get<choice::SetDataLocalRenderParameter>(*either).value));
            break;
        // The device identity is set to 14 before the preview starts, so that preview frames do
        // not arrive while it still names another device.
        case kIndex<choice::StartDataLocalPreview>:
            (*inner)->change_device_proto_ident(kTencentCamera);
            // No window is passed; the pictures are taken from the render callback instead.
            cloud->startLocalPreview(nullptr);
            TencentLiveLogger::print_tencent_log_string_info(
                "[tencent_rtc_engine_12_change_video_view_state]c_tencent_12_change_video_view_"
                "state,startLocalPreview");
            break;
        case kIndex<choice::StopDataLocalPreview>:
            cloud->stopLocalPreview();
            break;
        case kIndex<choice::StartDataRemoteView>: {
            const auto& view = std::get<choice::StartDataRemoteView>(*either).value;
            // No window here either: a remote user's frames reach the frame store through the
            // callback that command 15 registers.
            cloud->startRemoteView(view.user_id.c_str(), stream_of(view.remote_stream_type),
                                   nullptr);
            break;
        }
        case kIndex<choice::StopDataRemoteView>: {
            const auto& view = std::get<choice::StopDataRemoteView>(*either).value;
            // The type goes through the same conversion as at the start, so a view started with an
            // unknown type, taken as Big, is stopped with that same number.
            cloud->stopRemoteView(view.stop_user_id.c_str(),
                                  stream_of(view.stop_remote_stream_type));
            break;
        }
        case kIndex<choice::StopDataAllRemoteView>:
            cloud->stopAllRemoteView();
            break;
        case kIndex<choice::SetDataVideoEncodeParameter>:
            cloud->setVideoEncoderParam(convert_proto_to_tencent_video_encode_parameter(
                std::get<choice::SetDataVideoEncodeParameter>(*either).value));
            break;
        case kIndex<choice::SetRemoteRenderParameter>: {
            const auto& remote = std::get<choice::SetRemoteRenderParameter>(*either).value;
            // Applies to one stream of one user; a user's big and sub streams are set by separate
            // commands.
            cloud->setRemoteRenderParams(
                remote.user_id.c_str(), stream_of(remote.stream_type),
                convert_proto_to_tencent_render_parameter(remote.remote_render_parameter));
            break;
        }
        // Known to the schema but refused here, so the caller gets a failure instead of a success
        // without effect.
        case kIndex<choice::SetCameraCaptureDataCommand>:
            return answer_failed(kEither12,
                                 "kSetCameraCaptureDataCommand not support on this platform");
        // An alternative without a case makes no cloud call and is still answered as success, so a
        // new one needs its own case above.
        default:
            break;
    }
    // No result of the cloud calls is examined: success means that the request was handed over,
    // not that the preview or view is running.
    Response12 response;
    answer_success(response, kEither12);
    return response;
}

}  // namespace trtc_adapter
