#include "pushed_frames.hpp"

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
}

std::vector<PushedFrame> PushedFrames::snapshot() const {
    std::lock_guard guard(lock_);
    return {newest_.begin(), newest_.end()};
}

std::uint64_t PushedFrames::count() const {
    std::lock_guard guard(lock_);
    return count_;
}

void PushedFrames::clear() {
    std::lock_guard guard(lock_);
    newest_.clear();
    count_ = 0;
}

std::vector<PushedFrame> pushed_frames() { return PushedFrames::instance().snapshot(); }
std::uint64_t pushed_frame_count() { return PushedFrames::instance().count(); }
void clear_pushed_frames() { PushedFrames::instance().clear(); }

}  // namespace vidoz::standin
