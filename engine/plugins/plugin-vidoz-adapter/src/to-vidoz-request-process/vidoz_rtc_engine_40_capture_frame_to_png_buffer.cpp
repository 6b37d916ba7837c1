// Command 40: PNG snapshots of frame channels, taken by the command hub (shared-memory command
// 13). The engine handle travels along unused: the idents alone name the channels, and an empty
// list still goes to the hub, which answers it.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "live_adapter_glue/copy_different_proto.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vidoz_shared_memory_command.hpp"

namespace vidoz_adapter {

namespace to_shared_memory_response_either_state_data_13 =
    vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_13_capture_frame_to_png_buffer::
            to_shared_memory13_capture_frame_to_png_buffer_response::
                to_shared_memory_response_either_state_data_13;

ToVidoz40CaptureFrameToPngBufferResponse VidozRtcEngine::c_40_capture_frame_to_png_buffer(
    const ToVidoz40CaptureFrameToPngBufferRequest& request) {
    using Response = ToVidoz40CaptureFrameToPngBufferResponse;
    using live_adapter_glue::answer_failed;
    using live_adapter_glue::copy_different_proto;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_40;
    const auto reply = exchange_shared_memory_command<3>(request);
    if (!reply) return answer_failed(kEither, reply.error());
    const auto* answer = answered_case<3>(*reply, [](const auto& hub) {
        return hub.has_to_shared_memory_response_either_state_data_13();
    });
    if (!answer)
        return answer_failed(kEither, "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_13_NOT_SET err");
    const auto& state = *answer->to_shared_memory_response_either_state_data_13;
    Response response;
    std::int32_t code = 0;
    // The PNG array keeps field 1; the hub's error_message arrives as debug_message.
    if (answer->holds_success_shared_memory_13_response()) {
        code = copy_different_proto(
            &std::get<
                 to_shared_memory_response_either_state_data_13::SuccessSharedMemory13Response>(
                 state)
                 .value,
            &response.emplace_success_vidoz_40_response());
    } else {
        code = copy_different_proto(
            &std::get<to_shared_memory_response_either_state_data_13::FailedSharedMemory13Response>(
                 state)
                 .value,
            &response.emplace_failed_vidoz_40_response());
    }
    if (code != 0)
        return answer_failed(
            kEither, fmt::format("copy_different_proto err: {}, source: {}, target: {}", code,
                                 (*reply)->debug_text(), response.debug_text()));
    return response;
}

}  // namespace vidoz_adapter
