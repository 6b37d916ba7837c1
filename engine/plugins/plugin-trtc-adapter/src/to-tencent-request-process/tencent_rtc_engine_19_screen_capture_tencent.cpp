// Command 19: the instance's screen sharing starts, on the stream and with the encoder asked
// for, or stops, pauses or resumes.

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace screen_control_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_19_screen_capture_tencent::
        to_tencent_live19_screen_capture_tencent_request::screen_control_either_data;

namespace tencent_command_19 {
namespace {

using Response19 = ToTencentLive19ScreenCaptureTencentResponse;
// Names the field of this response that the shared answer helpers fill, and through its type the
// response they build.
constexpr auto kEither19 = &Response19::to_tencent_live_response_either_state_data_19;
// The ident given to change_device_proto_ident when a screen capture starts.
constexpr std::int32_t kTencentScreen = 15;

}  // namespace
}  // namespace tencent_command_19

// Works out the action from the position of the held alternative: 1 starts, 2 stops, 3 pauses and
// 4 resumes. The checks for the instance and for a missing alternative come first, so a failed
// answer from them means that no capture call was made.
ToTencentLive19ScreenCaptureTencentResponse TencentRtcEngine::c_tencent_19_screen_capture_tencent(
    const ToTencentLive19ScreenCaptureTencentRequest& request) {
    using namespace tencent_command_19;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither19, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.screen_control_either_data;
    if (!request.has_screen_control_either_data())
        return answer_failed(kEither19, "SCREEN_CONTROL_EITHER_DATA_NOT_SET err");
    switch (either->index()) {
        case 0:
            return answer_failed(kEither19, "kEmptyCommandEitherFieldData err");
        case 1: {
            const auto& start =
                std::get<screen_control_either_data::StartDataScreenCapture>(*either).value;
            // The stream type of the message is mapped to the SDK's numbering first; the cast only
            // gives that number its enum type.
            const auto stream = static_cast<trtc::TRTCVideoStreamType>(
                convert_proto_to_tencent_video_stream_type(start.screen_video_stream_type));
            (*inner)->change_device_proto_ident(kTencentScreen);
            // The encoder parameters are optional. Without them the SDK gets a null pointer
            // instead of a record filled with defaults made up here.
            if (start.screen_parameter) {
                // The SDK takes the parameters by pointer, so the converted record needs a name
                // and must live until startScreenCapture returns, which this block ensures.
                trtc::TRTCVideoEncParam parameter =
                    convert_proto_to_tencent_video_encode_parameter(*start.screen_parameter);
                // The first argument is the view for a local preview; null means that none is
                // drawn.
                cloud->startScreenCapture(nullptr, stream, &parameter);
            } else {
                cloud->startScreenCapture(nullptr, stream, nullptr);
            }
            break;
        }
        // Stop, pause and resume carry no data and act on the capture of this instance's cloud.
        // They leave the device ident set at the start as it is.
        case 2:
            cloud->stopScreenCapture();
            break;
        case 3:
            cloud->pauseScreenCapture();
            break;
        case 4:
            cloud->resumeScreenCapture();
            break;
        default:
            break;
    }
    // Reached only through a break. It confirms that the call was made; none of the capture calls
    // above gives a result that is checked.
    Response19 response;
    answer_success(response, kEither19);
    return response;
}

}  // namespace trtc_adapter
