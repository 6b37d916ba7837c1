// Command 17: the command hub answers a PNG snapshot of a frame channel (its shared-memory
// command 13).

#include "tencent_rtc_engine.hpp"
#include "tencent_shared_memory_command.hpp"

namespace trtc_adapter {

namespace tencent_command_17 {
namespace {

using Response17 = ToTencentLive17CaptureFrameToPngBufferTencentResponse;
constexpr auto kEither17 = &Response17::to_tencent_live_response_either_state_data_17;

}  // namespace
}  // namespace tencent_command_17

ToTencentLive17CaptureFrameToPngBufferTencentResponse
TencentRtcEngine::c_tencent_17_capture_frame_to_png_buffer_tencent(
    const ToTencentLive17CaptureFrameToPngBufferTencentRequest& request) {
    using namespace tencent_command_17;
    return forward_to_hub<3>(request, kEither17, kConvertSuccess).response;
}

}  // namespace trtc_adapter
