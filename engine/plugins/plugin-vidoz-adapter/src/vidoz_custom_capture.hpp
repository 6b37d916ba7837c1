#pragma once
// Custom capture: one thread per engine and custom track that reads the newest raw screen
// segment of that engine and track at a fixed interval and pushes it into the track. The
// process-wide registry holds the context of every running capture under its key.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "vidoz_sdk/vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

// One running capture, shared by the registry, its thread and a stopping handler.
struct CaptureCtx {
    explicit CaptureCtx(std::uint64_t engine) : engine_handle(engine) {}

    std::atomic<bool> stop{false};
    // Guards `thread` and wakes the thread's pause when stopping.
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    // The engine whose segments the thread reads, so that releasing it can stop the capture.
    const std::uint64_t engine_handle;
};

extern std::unordered_map<std::uint64_t, std::shared_ptr<CaptureCtx>> g_custom_capture_map;
extern std::mutex g_custom_capture_mutex;

// Track identifiers below 1 are track 0 for the key, the segment and the push.
std::uint32_t clamp_custom_track_id(std::int32_t track);
// The engine handle exclusive-or the track identifier shifted left by 32 bits.
std::uint64_t custom_capture_key(std::uint64_t engine, std::uint32_t track);

// What a capture thread works with, copied into it at its start.
struct CustomCaptureArgs {
    vidoz::media::IMediaEngine* media_engine;
    vidoz::rtc::IRtcEngine* rtc_engine;
    std::uint64_t engine_handle;
    std::uint32_t track_id;
    std::uint32_t interval_ms;
    std::shared_ptr<CaptureCtx> ctx;
};

// Starts the thread and stores it in the context; the reason when it cannot be started.
std::string start_custom_capture_thread(CustomCaptureArgs args);
// Ends the context's thread and waits for it; call without the registry mutex.
void stop_custom_capture(CaptureCtx& ctx);
// Takes every capture of the engine out of the registry and ends it, before the engine goes.
void stop_custom_captures_of_engine(std::uint64_t engine);

}  // namespace vidoz_adapter
