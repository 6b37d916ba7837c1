// Command 47: starts or stops the capture thread that feeds a custom video track from the raw
// screen segments of the engine and track. The registry mutex is held only around the map, so a
// stop waits for its thread without holding up other capture commands.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_custom_capture.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace command_47 {
namespace {

constexpr const char* kFile = "vidoz_rtc_engine_47_custom_video_capture";
constexpr std::uint32_t kDefaultFps = 10;

std::uint32_t frame_rate_of(const std::optional<std::uint32_t>& fps) {
    if (!fps) return kDefaultFps;
    if (*fps >= 1 && *fps <= 60) return *fps;
    VidozLogger::print_vidoz_log_string_warn(
        fmt::format("[{}][fn:c_47_custom_video_capture]invalid fps:{}, use default:{}", kFile, *fps,
                    kDefaultFps));
    return kDefaultFps;
}

}  // namespace
}  // namespace command_47

ToVidoz47CustomVideoCaptureResponse VidozRtcEngine::c_47_custom_video_capture(
    const ToVidoz47CustomVideoCaptureRequest& request) {
    using namespace command_47;
    using Response = ToVidoz47CustomVideoCaptureResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_47;
    // The engine stays held while the command runs, so a release waits for a start or stop.
    auto engine = hold_engine(request.engine_ptr);
    if (!engine || !(*engine)->m_media_engine) {
        const std::string text =
            fmt::format("engine or media_engine null, ptr:0x{:x}", request.engine_ptr);
        VidozLogger::print_vidoz_log_string_error(
            fmt::format("[{}][fn:c_47_custom_video_capture]{}", kFile, text));
        return live_adapter_glue::answer_failed(kEither, text);
    }
    const std::uint32_t fps = frame_rate_of(request.fps);
    const std::uint32_t track = clamp_custom_track_id(request.video_track_id);
    const std::uint64_t key = custom_capture_key(request.engine_ptr, track);
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    if (request.enable.value_or(true)) {
        auto ctx = std::make_shared<CaptureCtx>(request.engine_ptr);
        {
            std::lock_guard guard(g_custom_capture_mutex);
            if (!g_custom_capture_map.try_emplace(key, ctx).second) {
                VidozLogger::print_vidoz_log_string_warn(
                    fmt::format("[{}][fn:c_47_custom_video_capture]already started, track_id:{}",
                                kFile, track));
                return response;
            }
        }
        const std::uint32_t interval = 1000 / fps;
        VidozLogger::print_vidoz_log_string_info(fmt::format(
            "[{}][fn:c_47_custom_video_capture]start custom capture, track_id:{}, fps:{}, "
            "interval_ms:{}, key:{:x}_{}",
            kFile, track, fps, interval, request.engine_ptr, track));
        const std::string failed =
            start_custom_capture_thread({(*engine)->m_media_engine.get(), (*engine)->m_rtc_engine,
                                         request.engine_ptr, track, interval, ctx});
        if (!failed.empty()) {
            // No thread: the context leaves the registry again, unless a stop took it already.
            {
                std::lock_guard guard(g_custom_capture_mutex);
                const auto entry = g_custom_capture_map.find(key);
                if (entry != g_custom_capture_map.end() && entry->second == ctx)
                    g_custom_capture_map.erase(entry);
            }
            const std::string text =
                fmt::format("start custom capture thread err: {}, track_id:{}", failed, track);
            VidozLogger::print_vidoz_log_string_error(
                fmt::format("[{}][fn:c_47_custom_video_capture]{}", kFile, text));
            return live_adapter_glue::answer_failed(kEither, text);
        }
        return response;
    }
    std::shared_ptr<CaptureCtx> ctx;
    {
        std::lock_guard guard(g_custom_capture_mutex);
        const auto entry = g_custom_capture_map.find(key);
        if (entry != g_custom_capture_map.end()) {
            ctx = std::move(entry->second);
            g_custom_capture_map.erase(entry);
        }
    }
    if (!ctx) {
        VidozLogger::print_vidoz_log_string_debug(
            fmt::format("[{}][fn:c_47_custom_video_capture]stop request but no ctx, track_id:{}",
                        kFile, track));
        return response;
    }
    stop_custom_capture(*ctx);
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("[{}][fn:c_47_custom_video_capture]stopped, track_id:{}", kFile, track));
    return response;
}

}  // namespace vidoz_adapter
