// Command 42: the SDK's build number, read from the SDK library itself, so it needs no engine.

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz42GetVidozVersionResponse VidozRtcEngine::c_42_get_vidoz_version(
    const ToVidoz42GetVidozVersionRequest&) {
    using Response = ToVidoz42GetVidozVersionResponse;
    int build = 0;
    getVidozSdkVersion(&build);
    Response response;
    live_adapter_glue::answer_success(response, &Response::to_vidoz_response_either_state_data_42)
        .vidoz_build_number = build;
    return response;
}

}  // namespace vidoz_adapter
