#include "capture_thread.hpp"

#include <chrono>

namespace vidoz::standin {

namespace {
constexpr std::chrono::milliseconds kFrameInterval{66};
}  // namespace

CaptureThread::CaptureThread(FrameSink& sink, media::VIDEO_SOURCE_TYPE source, int width,
                             int height)
    : sink_(sink), source_(source), width_(width), height_(height), thread_([this] { run(); }) {}

CaptureThread::~CaptureThread() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void CaptureThread::run() {
    std::uint32_t number = 0;
    std::unique_lock guard(lock_);
    // The frame clock of the source: one frame per interval until stopped.
    while (!wake_.wait_for(guard, kFrameInterval, [this] { return stopping_; })) {
        guard.unlock();
        sink_.deliver_capture(source_, width_, height_, number++);
        guard.lock();
    }
}

}  // namespace vidoz::standin
