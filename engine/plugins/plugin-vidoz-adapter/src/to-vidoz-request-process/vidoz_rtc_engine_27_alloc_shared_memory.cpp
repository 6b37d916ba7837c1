// Command 27: the command hub creates the frame channel of the ident (shared-memory command 11)
// and answers its reader information. The engine handle is not used: the ident alone names the
// channel.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "live_adapter_glue/copy_different_proto.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vidoz_shared_memory_command.hpp"

namespace vidoz_adapter {

namespace to_shared_memory_response_either_state_data_11 =
    vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_11_alloc_shared_memory::to_shared_memory11_alloc_shared_memory_response::
            to_shared_memory_response_either_state_data_11;

ToVidoz27AllocSharedMemoryResponse VidozRtcEngine::c_27_alloc_shared_memory(
    const ToVidoz27AllocSharedMemoryRequest& request) {
    using Response = ToVidoz27AllocSharedMemoryResponse;
    using live_adapter_glue::answer_failed;
    using live_adapter_glue::copy_different_proto;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_27;
    const auto reply = exchange_shared_memory_command<1>(request);
    if (!reply) return answer_failed(kEither, reply.error());
    const auto* answer = answered_case<1>(*reply, [](const auto& hub) {
        return hub.has_to_shared_memory_response_either_state_data_11();
    });
    if (!answer)
        return answer_failed(kEither, "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_11_NOT_SET err");
    const auto& state = *answer->to_shared_memory_response_either_state_data_11;
    Response response;
    std::int32_t code = 0;
    if (answer->holds_success_shared_memory_11_response()) {
        code = copy_different_proto(
            &std::get<
                 to_shared_memory_response_either_state_data_11::SuccessSharedMemory11Response>(
                 state)
                 .value,
            &live_adapter_glue::answer_success(response, kEither));
    } else {
        code = copy_different_proto(
            &std::get<to_shared_memory_response_either_state_data_11::FailedSharedMemory11Response>(
                 state)
                 .value,
            &response.emplace_failed_vidoz_27_response());
    }
    if (code != 0)
        return answer_failed(
            kEither, fmt::format("copy_different_proto err: {}, source: {}, target: {}", code,
                                 (*reply)->debug_text(), response.debug_text()));
    return response;
}

}  // namespace vidoz_adapter
