#include "tencent_custom_video_capture.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tencent_live_logger.hpp"
#include "vudo_shared_memory/shm_utils.hpp"

namespace trtc_adapter {

namespace {

constexpr const char* kCaptureSource = "tencent_rtc_engine_31_custom_video_capture";
constexpr auto kStatusPeriod = std::chrono::milliseconds(60000);
constexpr std::uint32_t kIntervalWithoutFps = 66;

struct CaptureCtx {
    trtc::ITRTCCloud* cloud = nullptr;
    std::uint32_t stream_type = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
    // Wakes the thread from its pause when it is stopped.
    std::mutex pause_lock;
    std::condition_variable pause_wake;
};

// Process-wide; never destroyed, as capture threads may still look them up at exit.
std::mutex& g_mutex = *new std::mutex();
std::unordered_map<std::uint64_t, std::shared_ptr<CaptureCtx>>& g_ctx_map =
    *new std::unordered_map<std::uint64_t, std::shared_ptr<CaptureCtx>>();

std::uint64_t capture_key(const trtc::ITRTCCloud* cloud, std::uint32_t stream_type) {
    return reinterpret_cast<std::uintptr_t>(cloud) ^ (std::uint64_t{stream_type} << 48);
}

std::uint64_t monotonic_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void capture_loop(trtc::ITRTCCloud* cloud, std::uint32_t interval_ms, std::uint32_t stream_type,
                  std::uint64_t shm_key, std::uint32_t shm_index, std::uint64_t key) {
    std::uint64_t last_status = 0;
    for (;;) {
        std::shared_ptr<CaptureCtx> ctx;
        {
            std::lock_guard guard(g_mutex);
            const auto found = g_ctx_map.find(key);
            if (found == g_ctx_map.end() || found->second->stop) break;
            ctx = found->second;
        }
        const std::uint64_t now = monotonic_ms();
        std::vector<std::uint8_t> pixels;
        std::uint32_t width = 0, height = 0;
        const bool read_ok = vudo_shared_memory::shm_utils::read_frame_from_shm(
            shm_key, shm_index, pixels, width, height);
        bool sent = false;
        if (read_ok && width != 0 && height != 0 && !pixels.empty()) {
            trtc::TRTCVideoFrame frame{};
            frame.videoFormat = trtc::TRTCVideoPixelFormat_BGRA32;
            frame.bufferType = trtc::TRTCVideoBufferType_Buffer;
            frame.data = reinterpret_cast<char*>(pixels.data());
            frame.length = static_cast<std::uint32_t>(pixels.size());
            frame.width = width;
            frame.height = height;
            frame.timestamp = cloud->generateCustomPTS();
            frame.rotation = trtc::TRTCVideoRotation0;
            cloud->sendCustomVideoData(static_cast<trtc::TRTCVideoStreamType>(stream_type), &frame);
            sent = true;
        }
        if (now - last_status >= static_cast<std::uint64_t>(kStatusPeriod.count())) {
            TencentLiveLogger::print_tencent_log_string_info(fmt::format(
                "[{}][fn:startCustomVideoCapture]read_ok:{}, sent:{}, width:{}, height:{}",
                kCaptureSource, read_ok, sent, width, height));
            last_status = now;
        }
        if (interval_ms != 0) {
            std::unique_lock pause(ctx->pause_lock);
            ctx->pause_wake.wait_for(pause, std::chrono::milliseconds(interval_ms),
                                     [&] { return ctx->stop.load(); });
        }
    }
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("[{}][fn:startCustomVideoCapture]thread exit, stream_type:{}", kCaptureSource,
                    stream_type));
}

// Sets the stop flag and wakes the thread's pause; the caller has taken the context out.
void signal_stop(CaptureCtx& ctx) {
    {
        std::lock_guard pause(ctx.pause_lock);
        ctx.stop = true;
    }
    ctx.pause_wake.notify_all();
}

}  // namespace

bool startCustomVideoCapture(trtc::ITRTCCloud* cloud, std::uint32_t fps, std::uint32_t stream_type,
                             std::uint64_t shm_key, std::uint32_t shm_index) {
    if (cloud == nullptr) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("[{}][fn:startCustomVideoCapture]engine is null", kCaptureSource));
        return true;
    }
    const std::uint64_t key = capture_key(cloud, stream_type);
    auto ctx = std::make_shared<CaptureCtx>();
    ctx->cloud = cloud;
    ctx->stream_type = stream_type;
    {
        std::lock_guard guard(g_mutex);
        if (g_ctx_map.contains(key)) {
            TencentLiveLogger::print_tencent_log_string_warn(
                fmt::format("[{}][fn:startCustomVideoCapture]already started, stream_type:{}",
                            kCaptureSource, stream_type));
            return true;
        }
        g_ctx_map.emplace(key, ctx);
    }
    TencentLiveLogger::print_tencent_log_string_info(fmt::format(
        "[{}][fn:startCustomVideoCapture]custom video capture enabled, fps:{}, stream_type:{}, "
        "shm_key:{:x}_{}",
        kCaptureSource, fps, stream_type, shm_key, shm_index));
    const std::uint32_t interval_ms = fps == 0 ? kIntervalWithoutFps : 1000 / fps;
    std::thread thread;
    try {
        thread =
            std::thread(capture_loop, cloud, interval_ms, stream_type, shm_key, shm_index, key);
    } catch (const std::system_error& error) {
        {
            std::lock_guard guard(g_mutex);
            const auto found = g_ctx_map.find(key);
            if (found != g_ctx_map.end() && found->second == ctx) g_ctx_map.erase(found);
        }
        TencentLiveLogger::print_tencent_log_string_error(fmt::format(
            "[{}][fn:startCustomVideoCapture]thread start failed, stream_type:{}, error: {}",
            kCaptureSource, stream_type, error.what()));
        return false;
    }
    {
        // A stop that came in between found no thread to wait for: this start waits instead.
        std::lock_guard guard(g_mutex);
        const auto found = g_ctx_map.find(key);
        if (found != g_ctx_map.end() && found->second == ctx) {
            ctx->thread = std::move(thread);
            return true;
        }
    }
    thread.join();
    return true;
}

namespace {

// Waits for the threads of captures already taken out of the map.
void join_stopped(const std::vector<std::shared_ptr<CaptureCtx>>& stopping) {
    for (const auto& ctx : stopping) {
        if (ctx->thread.joinable()) ctx->thread.join();
        TencentLiveLogger::print_tencent_log_string_info(
            fmt::format("[{}][fn:stopCustomVideoCapture]stopped, stream_type:{}", kCaptureSource,
                        ctx->stream_type));
    }
}

}  // namespace

void stopCustomVideoCapture(trtc::ITRTCCloud* cloud, std::uint32_t stream_type) {
    if (cloud == nullptr) return;
    std::vector<std::shared_ptr<CaptureCtx>> stopping;
    {
        std::lock_guard guard(g_mutex);
        const auto found = g_ctx_map.find(capture_key(cloud, stream_type));
        if (found == g_ctx_map.end()) return;
        stopping.push_back(found->second);
        signal_stop(*found->second);
        g_ctx_map.erase(found);
    }
    join_stopped(stopping);
}

void stopAllCustomVideoCapture(trtc::ITRTCCloud* cloud) {
    if (cloud == nullptr) return;
    std::vector<std::shared_ptr<CaptureCtx>> stopping;
    {
        std::lock_guard guard(g_mutex);
        for (auto at = g_ctx_map.begin(); at != g_ctx_map.end();) {
            if (at->second->cloud != cloud) {
                ++at;
                continue;
            }
            signal_stop(*at->second);
            stopping.push_back(at->second);
            at = g_ctx_map.erase(at);
        }
    }
    join_stopped(stopping);
}

}  // namespace trtc_adapter
