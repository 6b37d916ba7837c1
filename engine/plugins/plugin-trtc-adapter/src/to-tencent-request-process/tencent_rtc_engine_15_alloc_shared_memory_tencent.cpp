// Command 15: the command hub allocates the frame channel (its shared-memory command 11); an
// allocation for a remote user then registers that user's render callback on the instance.

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "tencent_shared_memory_command.hpp"
#include "tencent_video_render_observer.hpp"

namespace trtc_adapter {

namespace tencent_shared_memory_either_data_type =
    ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
        proto_shared_memory_ident::tencent_memory_info::tencent_shared_memory_either_data_type;

namespace tencent_command_15 {
namespace {

using Response15 = ToTencentLive15AllocSharedMemoryTencentResponse;
constexpr auto kEither15 = &Response15::to_tencent_live_response_either_state_data_15;

}  // namespace
}  // namespace tencent_command_15

ToTencentLive15AllocSharedMemoryTencentResponse
TencentRtcEngine::c_tencent_15_alloc_shared_memory_tencent(
    const ToTencentLive15AllocSharedMemoryTencentRequest& request) {
    using namespace tencent_command_15;
    // The allocation comes first. If it does not yield a converted success, the response already
    // holds the answer and no callback is registered for a channel that was not allocated.
    auto [response, converted] = forward_to_hub<1>(request, kEither15, kConvertSuccess);
    if (!converted) return response;
    const auto& shared = request.shared_memory_field;
    // From here on, the hub's answer is final for every other kind of memory; only a remote user's
    // channel needs the extra step.
    if (!shared.holds_tencent_data_memory_info()) return response;
    const auto& info =
        std::get<shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo>(
            *shared.shared_memory_type_either_data)
            .value;
    // This check also guards the dereference and the std::get below, which rely on the remote user
    // alternative being held.
    if (!info.holds_tencent_remote_user_ident_field()) return response;
    const auto& source = info.tencent_shared_memory_either_data_type;
    const std::string& user =
        std::get<tencent_shared_memory_either_data_type::TencentRemoteUserIdentField>(*source)
            .value.tencent_remote_user_string_field;
    // The root comes from the request, but the instance index comes from the memory information.
    // The cloud receives only a raw pointer to the render observer, so the instance keeps
    // ownership and the observer has to live as long as it is registered.
    auto inner = hold_instance(request.engine_pointer, info.instance_index);
    // A failed lookup replaces the hub's answer, so the caller sees the instance error instead of
    // the allocation's result.
    if (!inner) return answer_failed(kEither15, inner.error());
    (*inner)->cloud()->setRemoteVideoRenderCallback(
        user.c_str(), static_cast<trtc::TRTCVideoPixelFormat>(convert_to_tencent_video_format()),
        trtc::TRTCVideoBufferType_Buffer, (*inner)->render_observer().get());
    return response;
}

}  // namespace trtc_adapter
