/*
 * Wakes a waiting task and gathers consumed bytes per stream, with one mutex guarding credits,
 * flag and waker. A nudge before the poll is kept in the flag, and several collapse into one.
 */
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_wake.hpp"

#include <utility>

namespace vudo_udp_proto {

void ConnectionLoopH3Wake::nudge() {
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(mutex_);
        nudged_ = true;
        // Moved out so that it runs after the unlock, as woken code may need this mutex.
        waker = std::move(waker_);
    }
    waker.wake();
}

void ConnectionLoopH3Wake::credit(std::uint64_t stream_id, std::uint64_t bytes) {
    bool enough = false;
    {
        std::lock_guard lock(mutex_);
        // The running sum counts, so small chunks nudge once they reach the limit together.
        enough = (credits_[stream_id] += bytes) >= kNudgeCreditBytes;
    }
    if (enough) nudge();
}

std::map<std::uint64_t, std::uint64_t> ConnectionLoopH3Wake::take_credits() {
    std::lock_guard lock(mutex_);
    return std::exchange(credits_, {});
}

bool ConnectionLoopH3Wake::take_nudge() {
    std::lock_guard lock(mutex_);
    return std::exchange(nudged_, false);
}

vizuzaror_base::Poll<void> ConnectionLoopH3Wake::Nudged::poll(vizuzaror_base::Context& cx) {
    // Declared before the lock, so the old waker is destroyed after the unlock.
    vizuzaror_base::Waker replaced;
    std::lock_guard lock(wake_->mutex_);
    if (std::exchange(wake_->nudged_, false)) return vizuzaror_base::Poll<void>::ready();
    if (!wake_->waker_.will_wake(cx.waker())) replaced = std::exchange(wake_->waker_, cx.waker());
    return vizuzaror_base::kPending;
}

}  // namespace vudo_udp_proto
