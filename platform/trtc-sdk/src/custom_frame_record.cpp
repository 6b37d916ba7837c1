#include "custom_frame_record.hpp"

#include "call_log.hpp"
#include "custom_frame_file.hpp"

namespace trtc::standin {

CustomFrameRecord& CustomFrameRecord::instance() {
    static auto* record = new CustomFrameRecord();  // used until the process ends
    return *record;
}

void CustomFrameRecord::add(CustomFrame frame) {
    {
        std::lock_guard guard(lock_);
        ++count_;
        write_custom_frame_file(CallLog::instance().directory(), frame, count_);
        newest_.push_back(std::move(frame));
        if (newest_.size() > kKeptCustomFrames) newest_.pop_front();
    }
    added_.notify_all();
}

std::size_t CustomFrameRecord::count() const {
    std::lock_guard guard(lock_);
    return count_;
}

std::vector<CustomFrame> CustomFrameRecord::newest() const {
    std::lock_guard guard(lock_);
    return {newest_.begin(), newest_.end()};
}

void CustomFrameRecord::clear() {
    std::lock_guard guard(lock_);
    count_ = 0;
    newest_.clear();
}

bool CustomFrameRecord::wait(std::size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock guard(lock_);
    return added_.wait_for(guard, deadline, [&] { return count_ >= count; });
}

std::size_t custom_frame_count() { return CustomFrameRecord::instance().count(); }
std::vector<CustomFrame> custom_frames() { return CustomFrameRecord::instance().newest(); }
void clear_custom_frames() { CustomFrameRecord::instance().clear(); }
bool wait_custom_frames(std::size_t count, std::chrono::milliseconds deadline) {
    return CustomFrameRecord::instance().wait(count, deadline);
}
void set_custom_loopback(bool loopback) { CustomFrameRecord::instance().loopback = loopback; }

}  // namespace trtc::standin
