// Command 25: the command hub removes the frame channel of the ident (shared-memory command 12).
// The engine handle is not used: the ident alone names the channel.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "live_adapter_glue/copy_different_proto.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vidoz_shared_memory_command.hpp"

namespace vidoz_adapter {

namespace to_shared_memory_response_either_state_data_12 =
    vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_12_remove_shared_memory::to_shared_memory12_remove_shared_memory_response::
            to_shared_memory_response_either_state_data_12;

ToVidoz25RemoveSharedMemoryResponse VidozRtcEngine::c_25_remove_shared_memory(
    const ToVidoz25RemoveSharedMemoryRequest& request) {
    using Response = ToVidoz25RemoveSharedMemoryResponse;
    using live_adapter_glue::answer_failed;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_25;
    const auto reply = exchange_shared_memory_command<2>(request);
    if (!reply) return answer_failed(kEither, reply.error());
    const auto* answer = answered_case<2>(*reply, [](const auto& hub) {
        return hub.has_to_shared_memory_response_either_state_data_12();
    });
    if (!answer)
        return answer_failed(kEither, "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_12_NOT_SET err");
    const auto& state = *answer->to_shared_memory_response_either_state_data_12;
    Response response;
    // The hub's Success carries no fields: it is answered as it is.
    if (answer->holds_success_shared_memory_12_response()) {
        live_adapter_glue::answer_success(response, kEither);
        return response;
    }
    if (const std::int32_t code = live_adapter_glue::copy_different_proto(
            &std::get<to_shared_memory_response_either_state_data_12::FailedSharedMemory12Response>(
                 state)
                 .value,
            &response.emplace_failed_vidoz_25_response()))
        return answer_failed(
            kEither, fmt::format("copy_different_proto err: {}, source: {}, target: {}", code,
                                 (*reply)->debug_text(), response.debug_text()));
    return response;
}

}  // namespace vidoz_adapter
