#include "pushed_frames.hpp"

#include <chrono>

namespace vidoz::standin {

namespace {
constexpr std::size_t kKeptFrames = 16;
}  // namespace

PushedFrames& PushedFrames::instance() {
    static auto* frames = new PushedFrames();  // used until the process ends
    return *frames;
}

void PushedFrames::append(PushedFrame frame) {
    std::lock_guard guard(lock_);
    if (newest_.size() == kKeptFrames) newest_.pop_front();
    newest_.push_back(std::move(frame));
    ++count_;
    appended_.notify_all();
}

std::vector<PushedFrame> PushedFrames::snapshot() const {
    std::lock_guard guard(lock_);
    return {newest_.begin(), newest_.end()};
}

std::uint64_t PushedFrames::count() const {
    std::lock_guard guard(lock_);
    return count_;
}

bool PushedFrames::wait_for_count(std::uint64_t count, int timeout_ms) {
    std::unique_lock guard(lock_);
    return appended_.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                              [&] { return count_ >= count; });
}

void PushedFrames::clear() {
    std::lock_guard guard(lock_);
    newest_.clear();
    count_ = 0;
}

std::vector<PushedFrame> pushed_frames() { return PushedFrames::instance().snapshot(); }
std::uint64_t pushed_frame_count() { return PushedFrames::instance().count(); }
void clear_pushed_frames() { PushedFrames::instance().clear(); }
bool wait_for_pushed_frames(std::uint64_t count, int timeout_ms) {
    return PushedFrames::instance().wait_for_count(count, timeout_ms);
}

}  // namespace vidoz::standin
