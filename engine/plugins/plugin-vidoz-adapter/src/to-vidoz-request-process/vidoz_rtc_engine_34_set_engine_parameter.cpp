// Command 34: hands a parameter text unchanged to the engine's parameter interface, which is
// released again whatever the outcome.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz34SetEngineParameterResponse VidozRtcEngine::c_34_set_engine_parameter(
    const ToVidoz34SetEngineParameterRequest& request) {
    using Response = ToVidoz34SetEngineParameterResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_34;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    void* found = nullptr;
    const int query =
        (*engine)->m_rtc_engine->queryInterface(vidoz::VIDOZ_IID_PARAMETER_ENGINE, &found);
    if (query != 0 || !found)
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("queryInterface VIDOZ_IID_PARAMETER_ENGINE err: {}", query));
    const vidoz::util::AutoPtr<vidoz::rtc::IVidozParameter> parameter(
        static_cast<vidoz::rtc::IVidozParameter*>(found));
    const int code = parameter->setParameters(request.parameter_string.c_str());
    if (code != 0)
        return live_adapter_glue::answer_failed(kEither,
                                                fmt::format("setParameters err: {}", code));
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
