// Command 14: muting of the instance's own video stream and of remote users' streams.

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_14 {
namespace {

using Response14 = ToTencentLive14MutableVideoStreamResponse;
// Names the field of the response in which this command reports success or failure.
constexpr auto kEither14 = &Response14::to_tencent_live_response_either_state_data_14;
namespace choice = mute_request::mute_control_either_data_14;
using Choice = mute_request::MuteControlEitherData14;
// Derives each case label from the alternative's type, so no index is written by hand.
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

// Unknown stream numbers become Big before the cast; a mute with an unrecognised type therefore
// acts on the big stream.
trtc::TRTCVideoStreamType stream_of(std::int32_t stream_type) {
    return static_cast<trtc::TRTCVideoStreamType>(
        TencentRtcEngine::convert_proto_to_tencent_video_stream_type(stream_type));
}

}  // namespace
}  // namespace tencent_command_14

// Mutes or unmutes through the flag in each alternative, with one cloud call per request. Both
// checks run before the switch, so a refused request changes nothing.
ToTencentLive14MutableVideoStreamResponse TencentRtcEngine::c_tencent_14_mutable_video_stream(
    const ToTencentLive14MutableVideoStreamRequest& request) {
    using namespace tencent_command_14;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither14, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.mute_control_either_data_14;
    // An unset field is refused here because the switch dereferences it; an empty command that was
    // set is refused in its own case.
    if (!request.has_mute_control_either_data_14())
        return answer_failed(kEither14, "MUTE_CONTROL_EITHER_DATA_14_NOT_SET err");
    switch (either->index()) {
        case kIndex<choice::EmptyCommandEitherFieldData>:
            return answer_failed(kEither14, "kEmptyCommandEitherFieldData err");
        // Acts on the instance's own stream of the given type only; muting both big and sub takes
        // two requests.
        case kIndex<choice::MuteDataLocalVideo>: {
            const auto& mute = std::get<choice::MuteDataLocalVideo>(*either).value;
            cloud->muteLocalVideo(stream_of(mute.video_stream_type_local), mute.should_mute);
            break;
        }
        // Needs both the user and the stream type, so a user's other streams keep their state.
        case kIndex<choice::MuteDataRemoteVideoStream>: {
            const auto& mute = std::get<choice::MuteDataRemoteVideoStream>(*either).value;
            cloud->muteRemoteVideoStream(
                mute.user_id.c_str(), stream_of(mute.video_stream_type_remote), mute.mute_remote);
            break;
        }
        // Carries only the flag: neither a user nor a stream type narrows it.
        case kIndex<choice::MuteDataAllRemoteVideoStream>:
            cloud->muteAllRemoteVideoStreams(
                std::get<choice::MuteDataAllRemoteVideoStream>(*either).value.mute_all_remote);
            break;
        default:
            break;
    }
    // Shared by all the cases that broke out of the switch; it reports that the call was made, not
    // what came of it.
    Response14 response;
    answer_success(response, kEither14);
    return response;
}

}  // namespace trtc_adapter
