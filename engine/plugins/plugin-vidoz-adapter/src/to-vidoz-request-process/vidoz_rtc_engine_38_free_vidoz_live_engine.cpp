// Command 38: releases the vendor engine under the exclusive engine lock, so that it waits for
// the commands that hold the engine; the wrapper stays and later commands find it released.
// The engine's custom captures end first: their threads use the engine's interfaces.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_custom_capture.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

ToVidoz38FreeVidozLiveEngineResponse VidozRtcEngine::c_38_free_vidoz_live_engine(
    const ToVidoz38FreeVidozLiveEngineRequest& request) {
    using Response = ToVidoz38FreeVidozLiveEngineResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_38;
    if (request.engine_ptr == 0)
        return live_adapter_glue::answer_failed(kEither, "engine pointer null");
    std::unique_lock lock(m_vidoz_engine_lock);
    VidozRtcEngine* engine = find_engine(request.engine_ptr);
    if (!engine)
        return live_adapter_glue::answer_failed(
            kEither,
            fmt::format("engine pointer is no engine of this process: {}", request.engine_ptr));
    if (!engine->m_rtc_engine_ex)
        return live_adapter_glue::answer_failed(kEither, "vidoz_live_engine_ex pointer null");
    stop_custom_captures_of_engine(request.engine_ptr);
    // The queried interfaces end before the engine they came from.
    engine->m_video_device_manager.reset();
    engine->m_audio_device_manager.reset();
    engine->m_media_engine.reset();
    vidoz::rtc::IRtcEngine::release(true);
    engine->m_rtc_engine_ex = nullptr;
    engine->m_rtc_engine = nullptr;
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
