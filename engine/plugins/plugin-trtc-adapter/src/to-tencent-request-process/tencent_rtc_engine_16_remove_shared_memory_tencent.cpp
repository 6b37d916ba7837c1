// Command 16: the command hub removes the frame channel (its shared-memory command 12).

#include "tencent_rtc_engine.hpp"
#include "tencent_shared_memory_command.hpp"

namespace trtc_adapter {

namespace tencent_command_16 {
namespace {

using Response16 = ToTencentLive16RemoveSharedMemoryTencentResponse;
constexpr auto kEither16 = &Response16::to_tencent_live_response_either_state_data_16;

}  // namespace
}  // namespace tencent_command_16

ToTencentLive16RemoveSharedMemoryTencentResponse
TencentRtcEngine::c_tencent_16_remove_shared_memory_tencent(
    const ToTencentLive16RemoveSharedMemoryTencentRequest& request) {
    using namespace tencent_command_16;
    return forward_to_hub<2>(request, kEither16, kEmptySuccess).response;
}

}  // namespace trtc_adapter
