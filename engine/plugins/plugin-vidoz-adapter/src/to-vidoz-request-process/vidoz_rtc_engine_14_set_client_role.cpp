// Command 14: the client role in the engine's channels.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz14SetClientRoleResponse VidozRtcEngine::c_14_set_client_role(
    const ToVidoz14SetClientRoleRequest& request) {
    using Response = ToVidoz14SetClientRoleResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_14;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const int code = (*engine)->m_rtc_engine->setClientRole(
        c_14_convert_client_role(request.target_client_role));
    // The text names the broadcaster role whatever role was asked.
    if (code != 0)
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("setClientRole CLIENT_ROLE_BROADCASTER err: {}", code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
