// Command 28: the instance's small video stream and the stream it receives of a remote user.

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_28 {
namespace {

using Response28 = ToTencentLive28ConfigMultipleStreamResponse;
constexpr auto kEither28 = &Response28::to_tencent_live_response_either_state_data_28;
namespace choice = stream_request::multiple_stream_config_either_data;
using Choice = stream_request::MultipleStreamConfigEitherData;
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

}  // namespace
}  // namespace tencent_command_28

ToTencentLive28ConfigMultipleStreamResponse TencentRtcEngine::c_tencent_28_config_multiple_stream(
    const ToTencentLive28ConfigMultipleStreamRequest& request) {
    using namespace tencent_command_28;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither28, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.multiple_stream_config_either_data;
    if (!request.has_multiple_stream_config_either_data())
        return answer_failed(kEither28, "MULTIPLE_STREAM_CONFIG_EITHER_DATA_NOT_SET err");
    switch (either->index()) {
        case kIndex<choice::EmptyCommandEitherFieldData>:
            return answer_failed(kEither28, "kEmptyCommandEitherFieldData err");
        case kIndex<choice::EnableDataSmallVideoStream>: {
            const auto& small = std::get<choice::EnableDataSmallVideoStream>(*either).value;
            cloud->enableSmallVideoStream(
                small.is_enabled,
                convert_proto_to_tencent_video_encode_parameter(
                    small.target_video_parameter.value_or(SetVideoEncodeParameter{})));
            break;
        }
        case kIndex<choice::SetDataRemoteTencentVideoStreamType>: {
            const auto& remote =
                std::get<choice::SetDataRemoteTencentVideoStreamType>(*either).value;
            cloud->setRemoteVideoStreamType(
                remote.remote_user_id.c_str(),
                static_cast<trtc::TRTCVideoStreamType>(
                    convert_proto_to_tencent_video_stream_type(remote.remote_stream_type)));
            break;
        }
        default:
            break;
    }
    Response28 response;
    answer_success(response, kEither28);
    return response;
}

}  // namespace trtc_adapter
