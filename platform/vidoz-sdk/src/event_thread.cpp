/*
 * Serialises callbacks on one worker. post() and stop() change the queue and the stop flag under
 * the lock and wake run(), which takes one event at a time and leaves once the flag is set. After
 * a stop the thread is not started again and later posts are dropped.
 */
#include "event_thread.hpp"

namespace vidoz::standin {

EventThread::EventThread() : thread_([this] { run(); }) {}

EventThread::~EventThread() { stop(); }

void EventThread::post(std::function<void()> event) {
    std::lock_guard guard(lock_);
    if (stopping_) return;
    queue_.push_back(std::move(event));
    wake_.notify_one();
}

void EventThread::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        queue_.clear();
        wake_.notify_one();
    }
    // A callback that releases the engine ends the thread when it returns.
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

bool EventThread::running() const {
    std::lock_guard guard(lock_);
    return !stopping_;
}

void EventThread::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto event = std::move(queue_.front());
        queue_.pop_front();
        guard.unlock();
        // Run without the lock, so that a callback can itself call post() or stop() without
        // deadlock.
        event();
        guard.lock();
    }
}

}  // namespace vidoz::standin
