/*
 * A read-write lock whose read side a thread can take again while it holds it, and which lets
 * waiting writers go ahead of new readers. A thread-local list records which locks the thread
 * reads and how deep, so a repeated read touches neither the mutex nor the reader count. Readers
 * and writers wait on the one condition variable, and both get false once the lock is poisoned.
 */
#include "vizuzaror_future_running/reentrant_rw_lock.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "runtime_log.hpp"

namespace vizuzaror_future_running::detail {

namespace {

struct Hold {
    const ReentrantRwLockCore* lock;
    std::size_t depth;
};

// The read sides the calling thread holds, with how often it took each.
std::vector<Hold>& holds() {
    thread_local std::vector<Hold> held;
    return held;
}

Hold* find_hold(const ReentrantRwLockCore* lock) {
    auto& held = holds();
    auto it =
        std::find_if(held.begin(), held.end(), [lock](const Hold& h) { return h.lock == lock; });
    return it == held.end() ? nullptr : &*it;
}

}  // namespace

bool ReentrantRwLockCore::held_by_this_thread() const { return find_hold(this) != nullptr; }

bool ReentrantRwLockCore::lock_shared() {
    // A nested read must not wait: a queued writer would hold it back while that writer waits for
    // this very thread to stop reading.
    if (Hold* hold = find_hold(this)) {
        ++hold->depth;
        return true;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return poisoned_ || (!writer_ && writers_waiting_ == 0); });
    if (poisoned_) return false;
    // Counts threads, not calls: a thread that locks three times adds 1 here, and its third unlock
    // takes it off.
    ++readers_;
    holds().push_back({this, 1});
    return true;
}

void ReentrantRwLockCore::unlock_shared() {
    // Must run on the thread that took the read side, as the hold is looked up in that thread's
    // own list.
    Hold* hold = find_hold(this);
    if (--hold->depth > 0) return;
    auto& held = holds();
    held.erase(held.begin() + (hold - held.data()));
    std::lock_guard lock(mutex_);
    if (--readers_ == 0) changed_.notify_all();
}

bool ReentrantRwLockCore::lock() {
    if (held_by_this_thread()) {
        log_runtime_error(__FILE__, __LINE__,
                          "write access to a lock this thread reads: it would wait for itself");
        std::abort();
    }
    std::unique_lock lock(mutex_);
    ++writers_waiting_;
    changed_.wait(lock, [this] { return poisoned_ || (!writer_ && readers_ == 0); });
    --writers_waiting_;
    if (poisoned_) {
        changed_.notify_all();
        return false;
    }
    writer_ = true;
    return true;
}

void ReentrantRwLockCore::unlock(bool poison) {
    std::lock_guard lock(mutex_);
    writer_ = false;
    // Once set, poison survives a later unlock(false).
    poisoned_ = poisoned_ || poison;
    changed_.notify_all();
}

bool ReentrantRwLockCore::write_waiting() const {
    std::lock_guard lock(mutex_);
    return writers_waiting_ > 0;
}

vizuzaror_base::CrateError poison_error(const std::string& position, std::string_view type_name) {
    using vizuzaror_base::StringError;
    return vizuzaror_base::CrateError()
        .push_back_err(StringError::str(position + ", PoisonError { .. }"))
        .push_back_err(StringError::str(position + ", " + std::string(type_name)));
}

}  // namespace vizuzaror_future_running::detail
