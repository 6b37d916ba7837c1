// Command 13: the instance's microphone, mutes, volumes, system sound loopback and volume
// reports.

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_13 {
namespace {

using Response13 = ToTencentLive13ChangeAudioStateResponse;
// Selects the response field that both the failures and the final success are written to.
constexpr auto kEither13 = &Response13::to_tencent_live_response_either_state_data_13;
namespace choice = audio_request::change_audio_state_either_data;
using Choice = audio_request::ChangeAudioStateEitherData;
// Turns an alternative's type into its variant index at compile time, which is what allows a
// switch over held.index().
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

}  // namespace
}  // namespace tencent_command_13

// One request carries one audio change. The instance is looked up first, then the held alternative
// is mapped to a single cloud call; values pass through without range checks here, so limits are
// up to the sender and the SDK.
ToTencentLive13ChangeAudioStateResponse TencentRtcEngine::c_tencent_13_change_audio_state(
    const ToTencentLive13ChangeAudioStateRequest& request) {
    using namespace tencent_command_13;
    // Keeps the instance held until the function returns, which covers every use of the cloud
    // pointer below.
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither13, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.change_audio_state_either_data;
    // Must precede the dereference of the optional just below.
    if (!request.has_change_audio_state_either_data())
        return answer_failed(kEither13, "CHANGE_AUDIO_STATE_EITHER_DATA_NOT_SET err");
    // Refers into the request without copying, so the c_str pointers below stay valid for the
    // length of each cloud call.
    const auto& held = *either;
    switch (held.index()) {
        case kIndex<choice::EmptyCommandEitherFieldData>:
            return answer_failed(kEither13, "kEmptyCommandEitherFieldData err");
        // There is no separate command to stop the volume reports; the interval is passed on
        // unchanged, and the SDK takes 0 as off.
        case kIndex<choice::EnableDataAudioVolumeEvaluation>: {
            const auto& evaluation = std::get<choice::EnableDataAudioVolumeEvaluation>(held).value;
            cloud->enableAudioVolumeEvaluation(evaluation.interval, evaluation.enable_vad);
            break;
        }
        case kIndex<choice::StartDataLocalAudio>:
            // The schema's quality number goes through the converter before the cast, so the
            // schema's values are not assumed to equal the SDK's.
            cloud->startLocalAudio(
                static_cast<trtc::TRTCAudioQuality>(convert_proto_to_tencent_audio_quality(
                    std::get<choice::StartDataLocalAudio>(held).value.local_audio_quality)));
            break;
        case kIndex<choice::StopDataLocalAudio>:
            cloud->stopLocalAudio();
            break;
        case kIndex<choice::MuteDataLocalAudio>:
            // The flag gives the direction: true mutes and false unmutes, so no separate unmute
            // command exists. The two remote mutes below work the same way.
            cloud->muteLocalAudio(std::get<choice::MuteDataLocalAudio>(held).value.mute_local);
            break;
        case kIndex<choice::MuteDataRemoteAudio>: {
            const auto& mute = std::get<choice::MuteDataRemoteAudio>(held).value;
            cloud->muteRemoteAudio(mute.mute_audio_user_id.c_str(), mute.mute_remote);
            break;
        }
        case kIndex<choice::MuteDataAllRemoteAudio>:
            // Addresses all remote users at once, so unlike the case above it carries no user id.
            cloud->muteAllRemoteAudio(
                std::get<choice::MuteDataAllRemoteAudio>(held).value.mute_all_remote);
            break;
        case kIndex<choice::SetDataRemoteAudioVolume>: {
            const auto& volume = std::get<choice::SetDataRemoteAudioVolume>(held).value;
            // Changes the volume of this one user; the play-out volume further down is a separate
            // setting that names no user.
            cloud->setRemoteAudioVolume(volume.remote_user_id.c_str(), volume.remote_volume);
            break;
        }
        case kIndex<choice::SetDataAudioCaptureVolume>:
            cloud->setAudioCaptureVolume(
                std::get<choice::SetDataAudioCaptureVolume>(held).value.capture_volume);
            break;
        case kIndex<choice::SetDataAudioPlayOutVolume>:
            cloud->setAudioPlayoutVolume(
                std::get<choice::SetDataAudioPlayOutVolume>(held).value.play_out_volume);
            break;
        case kIndex<choice::StartDataSystemAudioLoopBack>:
            // An empty device name arrives as an empty string, never as a null pointer.
            cloud->startSystemAudioLoopback(
                std::get<choice::StartDataSystemAudioLoopBack>(held).value.device_id_name.c_str());
            break;
        case kIndex<choice::StopDataSystemAudioLoopBack>:
            cloud->stopSystemAudioLoopback();
            break;
        case kIndex<choice::SetDataSystemAudioLoopBackVolume>:
            // The SDK takes this volume as an unsigned number, hence the cast; the other volumes
            // are passed without one.
            cloud->setSystemAudioLoopbackVolume(
                static_cast<std::uint32_t>(std::get<choice::SetDataSystemAudioLoopBackVolume>(held)
                                               .value.system_loop_back_volume));
            break;
        // Alternatives not listed above fall through to the success answer without touching the
        // cloud, so a new one needs a case of its own.
        default:
            break;
    }
    // Reached after every break. The cloud's calls are not checked, so success says only that the
    // change was passed on.
    Response13 response;
    answer_success(response, kEither13);
    return response;
}

}  // namespace trtc_adapter
