// Command 11: the echo check; it touches no engine.

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz11DebugMessageResponse VidozRtcEngine::c_11_debug_message(
    const ToVidoz11DebugMessageRequest& request) {
    ToVidoz11DebugMessageResponse response;
    live_adapter_glue::answer_success(
        response, &ToVidoz11DebugMessageResponse::to_vidoz_response_either_state_data_11)
        .debug_message = "reply from c++: " + request.debug_message;
    return response;
}

}  // namespace vidoz_adapter
