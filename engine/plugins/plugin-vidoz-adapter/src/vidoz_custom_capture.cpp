#include "vidoz_custom_capture.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <chrono>
#include <system_error>
#include <vector>

#include "vidoz_logger.hpp"
#include "vudo_shared_memory/shm_utils.hpp"

namespace vidoz_adapter {

std::unordered_map<std::uint64_t, std::shared_ptr<CaptureCtx>> g_custom_capture_map;
std::mutex g_custom_capture_mutex;

namespace {

// The capture is command 47's: its log lines carry that handler's name.
constexpr const char* kCaptureFile = "vidoz_rtc_engine_47_custom_video_capture";
constexpr std::int64_t kReportEveryMs = 60'000;

std::int64_t steady_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

vidoz::media::base::ExternalVideoFrame frame_of(std::vector<std::uint8_t>& pixels,
                                                std::uint32_t width, std::uint32_t height,
                                                std::int64_t timestamp) {
    vidoz::media::base::ExternalVideoFrame frame;
    frame.type = vidoz::media::base::ExternalVideoFrame::VIDEO_BUFFER_ARRAY;
    frame.format = vidoz::media::base::VIDEO_PIXEL_BGRA;
    frame.buffer = pixels.data();
    frame.stride = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    frame.timestamp = timestamp;
    frame.colorSpace = {2, 2, 2, 0};
    return frame;
}

void custom_capture_thread(CustomCaptureArgs args) {
    CaptureCtx& ctx = *args.ctx;
    std::int64_t last_report = 0;
    while (!ctx.stop.load()) {
        const std::int64_t now = steady_now_ms();
        std::int64_t timestamp =
            args.rtc_engine ? args.rtc_engine->getCurrentMonotonicTimeInMs() : 0;
        if (timestamp <= 0) timestamp = 0;
        const bool report = now - last_report >= kReportEveryMs;
        if (report) last_report = now;
        std::vector<std::uint8_t> pixels;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        const bool read_ok = vudo_shared_memory::shm_utils::read_frame_from_shm(
            args.engine_handle, args.track_id, pixels, width, height);
        bool pushed = false;
        if (read_ok && !pixels.empty() && width != 0 && height != 0) {
            auto frame = frame_of(pixels, width, height, timestamp);
            const int code = args.media_engine->pushVideoFrame(&frame, args.track_id);
            pushed = code == 0;
            if (code != 0 && report)
                VidozLogger::print_vidoz_log_string_warn(fmt::format(
                    "[{}][fn:c_47_custom_video_capture]pushVideoFrame err:{}, track_id:{}, "
                    "width:{}, height:{}",
                    kCaptureFile, code, args.track_id, width, height));
        }
        if (report)
            VidozLogger::print_vidoz_log_string_info(
                fmt::format("[{}][fn:c_47_custom_video_capture]read_ok:{}, pushed:{}, width:{}, "
                            "height:{}",
                            kCaptureFile, read_ok, pushed, width, height));
        if (args.interval_ms != 0) {
            // The pause ends early when the capture is stopped.
            std::unique_lock guard(ctx.lock);
            ctx.wake.wait_for(guard, std::chrono::milliseconds(args.interval_ms),
                              [&ctx] { return ctx.stop.load(); });
        }
    }
    VidozLogger::print_vidoz_log_string_info(fmt::format(
        "[{}][fn:c_47_custom_video_capture]thread exit, track_id:{}", kCaptureFile, args.track_id));
}

}  // namespace

std::uint32_t clamp_custom_track_id(std::int32_t track) {
    return track < 1 ? 0u : static_cast<std::uint32_t>(track);
}

std::uint64_t custom_capture_key(std::uint64_t engine, std::uint32_t track) {
    return engine ^ (std::uint64_t{track} << 32);
}

std::string start_custom_capture_thread(CustomCaptureArgs args) {
    const std::shared_ptr<CaptureCtx> ctx = args.ctx;
    std::thread thread;
    try {
        thread = std::thread(custom_capture_thread, std::move(args));
    } catch (const std::system_error& error) {
        return error.what();
    }
    // Named before 47 answers, so the thread is known by its name as soon as it exists.
    pthread_setname_np(thread.native_handle(), "vidoz-capture");
    std::unique_lock guard(ctx->lock);
    if (!ctx->stop.load()) {
        ctx->thread = std::move(thread);
        return {};
    }
    // Stopped while starting: the stopper found no thread to wait for, so this handler waits.
    guard.unlock();
    thread.join();
    return {};
}

void stop_custom_capture(CaptureCtx& ctx) {
    std::thread thread;
    {
        std::lock_guard guard(ctx.lock);
        ctx.stop.exchange(true);
        thread = std::move(ctx.thread);
    }
    ctx.wake.notify_all();
    if (thread.joinable()) thread.join();
}

void stop_custom_captures_of_engine(std::uint64_t engine) {
    std::vector<std::shared_ptr<CaptureCtx>> stopping;
    {
        std::lock_guard guard(g_custom_capture_mutex);
        for (auto entry = g_custom_capture_map.begin(); entry != g_custom_capture_map.end();) {
            if (entry->second->engine_handle == engine) {
                stopping.push_back(std::move(entry->second));
                entry = g_custom_capture_map.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const auto& ctx : stopping) stop_custom_capture(*ctx);
}

}  // namespace vidoz_adapter
