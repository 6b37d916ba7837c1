// Command 27: the SDK version as the instance's cloud answers it.

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_27 {
namespace {

using Response27 = ToTencentLive27GetTencentVersionResponse;
constexpr auto kEither27 = &Response27::to_tencent_live_response_either_state_data_27;

}  // namespace
}  // namespace tencent_command_27

ToTencentLive27GetTencentVersionResponse TencentRtcEngine::c_tencent_27_get_tencent_version(
    const ToTencentLive27GetTencentVersionRequest& request) {
    using namespace tencent_command_27;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither27, inner.error());
    Response27 response;
    answer_success(response, kEither27).tencent_version = (*inner)->cloud()->getSDKVersion();
    return response;
}

}  // namespace trtc_adapter
