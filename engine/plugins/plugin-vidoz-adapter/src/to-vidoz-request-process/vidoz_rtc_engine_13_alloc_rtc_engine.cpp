// Command 13: creates and initialises an engine, queries its media engine (and the device
// managers when asked) and answers its handle. The whole command holds the exclusive engine
// lock; an engine that fails after its creation is released again unless another wrapper of
// this process still uses it, and its wrapper is dropped.

#include <fmt/format.h>

#include <deque>
#include <optional>

#include "live_adapter_glue/command_answers.hpp"
#include "temporary_video_frame_observer.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vidoz_rtc_event_handler.hpp"
#include "vudo_base/scope_time_stamp.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/launch_types.hpp"

namespace vidoz_adapter {

namespace to_vidoz_response_either_state_data_13 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_13_alloc_rtc_engine::to_vidoz13_alloc_rtc_engine_response::
        to_vidoz_response_either_state_data_13;

namespace command_13 {
namespace {

using vudo_base::ScopeTimeStamp;
using Response = ToVidoz13AllocRtcEngineResponse;
constexpr auto kEither = &Response::to_vidoz_response_either_state_data_13;
constexpr std::uint32_t kDefaultLogSizeKb = 4096;

void append(std::string& error, const std::string& text) {
    if (!error.empty()) error += ", ";
    error += text;
}

// A copy that lives as long as the process: the engine keeps the pointers of its context.
// Called under the exclusive engine lock.
const char* owned_string(std::string text) {
    static auto* kept = new std::deque<std::string>();  // used until the process ends
    VidozLogger::print_vidoz_log_string_debug(fmt::format("owned string: {}", text));
    kept->push_back(std::move(text));
    return kept->back().c_str();
}

// Step 0: the engine is made and initialised; the engine's refusal code when initialize fails.
bool step_0_create(VidozRtcEngine& engine, const ToVidoz13AllocRtcEngineRequest& request,
                   const std::string& log_directory, std::string& error,
                   std::optional<std::int32_t>& refused) {
    ScopeTimeStamp scope(&VidozLogger::print_vidoz_log_string_info,
                         "c_13_alloc_live_engine_ptr_step_0");
    vidoz::rtc::IRtcEngine* made = createVidozRtcEngine();
    if (!made) {
        append(error, "vidoz live engine null pointer");
        return false;
    }
    engine.m_rtc_engine = made;
    engine.m_rtc_engine_ex = static_cast<vidoz::rtc::IRtcEngineEx*>(made);
    vidoz::rtc::RtcEngineContext context;
    context.eventHandler = engine.m_event_handler.get();
    context.appId = owned_string(request.app_id);
    context.logConfig.filePath = owned_string(fmt::format("{}/vidoz-live.log", log_directory));
    context.logConfig.fileSizeInKB = request.log_file_vidoz_size_kb.value_or(kDefaultLogSizeKb);
    const int code = made->initialize(context);
    if (code != 0) {
        refused = code;
        append(error, fmt::format("initialize err: {}", code));
        return false;
    }
    return true;
}

// Steps 1 to 3: the media engine with the observer, then the device managers asked for.
bool steps_1_to_3_query(VidozRtcEngine& engine, const ToVidoz13AllocRtcEngineRequest& request,
                        std::string& error) {
    {
        ScopeTimeStamp scope(&VidozLogger::print_vidoz_log_string_info,
                             "c_13_query_live_engine_step_1");
        engine.m_media_engine.queryInterface(engine.m_rtc_engine, vidoz::VIDOZ_IID_MEDIA_ENGINE);
        if (!engine.m_media_engine) {
            append(error, fmt::format("VIDOZ_IID_MEDIA_ENGINE err: {}", false));
            return false;
        }
        const std::int32_t code = engine.set_observer_read_write(false);
        if (code != 0) {
            append(error, fmt::format("registerVideoFrameObserver err: {}", code));
            return false;
        }
    }
    if (request.init_video_manager.value_or(false)) {
        ScopeTimeStamp scope(&VidozLogger::print_vidoz_log_string_info,
                             "c_13_query_live_engine_video_manager_step_2");
        if (!engine.get_or_init_video_manager(error)) return false;
    }
    if (request.init_audio_manager.value_or(false)) {
        ScopeTimeStamp scope(&VidozLogger::print_vidoz_log_string_info,
                             "c_13_query_live_engine_audio_manager_step_3");
        if (!engine.get_or_init_audio_manager(error)) return false;
    }
    return true;
}

// Undoes a command 13 that failed after createVidozRtcEngine.
void release_half_made(VidozRtcEngine& engine) {
    if (!engine.m_rtc_engine) return;
    engine.m_video_device_manager.reset();
    engine.m_audio_device_manager.reset();
    engine.m_media_engine.reset();
    if (VidozRtcEngine::engine_in_use(engine.m_rtc_engine, &engine)) {
        VidozLogger::print_vidoz_log_string_warn(
            "c_13_alloc_rtc_engine: the engine belongs to another wrapper, kept");
    } else {
        vidoz::rtc::IRtcEngine::release(true);
    }
    engine.m_rtc_engine = nullptr;
    engine.m_rtc_engine_ex = nullptr;
}

}  // namespace
}  // namespace command_13

ToVidoz13AllocRtcEngineResponse VidozRtcEngine::c_13_alloc_rtc_engine(
    const ToVidoz13AllocRtcEngineRequest& request) {
    using namespace command_13;
    ScopeTimeStamp scope(&VidozLogger::print_vidoz_log_string_info, "c_13_alloc_rtc_engine");
    std::string log_directory;
    const std::int32_t directory_code = plugin_g_vidoz_adapter_80_0_get_log_directory_path(
        &log_directory, &vudo_base::set_string_closure);
    if (directory_code != 0)
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("plugin_g_vidoz_adapter_80_0_get_log_directory_path err: {}",
                                 directory_code));

    std::unique_lock lock(m_vidoz_engine_lock);
    auto engine = std::make_unique<VidozRtcEngine>();
    std::string error;
    std::optional<std::int32_t> refused;
    if (!step_0_create(*engine, request, log_directory, error, refused)) {
        release_half_made(*engine);
        Response failed = live_adapter_glue::answer_failed(
            kEither,
            fmt::format("c_13_alloc_live_engine_ptr_step_0 err: initialize err: {}", error));
        std::get<to_vidoz_response_either_state_data_13::FailedVidoz13Response>(
            *failed.to_vidoz_response_either_state_data_13)
            .value.vidoz_error_code = refused;
        return failed;
    }
    if (request.set_default_channel_profile) {
        const int code = engine->m_rtc_engine->setChannelProfile(
            c_17_convert_profile_type(*request.set_default_channel_profile));
        if (code != 0) {
            release_half_made(*engine);
            return live_adapter_glue::answer_failed(kEither,
                                                    fmt::format("setChannelProfile err: {}", code));
        }
    }
    if (!steps_1_to_3_query(*engine, request, error)) {
        release_half_made(*engine);
        return live_adapter_glue::answer_failed(kEither, error);
    }

    Response response;
    auto& success = live_adapter_glue::answer_success(response, kEither);
    success.engine_ptr = engine->handle();
    if (!error.empty()) success.extra_error_info = error;
    int build = 0;
    success.version_string = engine->m_rtc_engine->getVersion(&build);
    success.build_number = build;
    const std::int32_t build_code = plugin_g_vidoz_adapter_40_2_get_build_info_with_proto(
        &success.proto_build_info,
        &vudo_base::set_proto_closure<vudo_proto_helpers::ProtoBuildTargetInfo>);
    if (build_code != 0)
        VidozLogger::print_vidoz_log_string_error(fmt::format(
            "plugin_g_vidoz_adapter_40_2_get_build_info_with_proto err: {}", build_code));
    keep_engine(std::move(engine));
    return response;
}

}  // namespace vidoz_adapter
