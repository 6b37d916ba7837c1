#include "capture_thread.hpp"

#include <chrono>

namespace vidoz::standin {

namespace {
constexpr std::chrono::milliseconds kFrameInterval{66};
}  // namespace

CaptureThread::CaptureThread(std::function<void(std::uint32_t number)> deliver, std::uint32_t first)
    : deliver_(std::move(deliver)), thread_([this, first] { run(first); }) {}

CaptureThread::~CaptureThread() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void CaptureThread::run(std::uint32_t first) {
    std::uint32_t number = first;
    std::unique_lock guard(lock_);
    // The frame clock of the source: one frame per interval until stopped.
    while (!wake_.wait_for(guard, kFrameInterval, [this] { return stopping_; })) {
        guard.unlock();
        deliver_(number++);
        guard.lock();
    }
}

}  // namespace vidoz::standin
