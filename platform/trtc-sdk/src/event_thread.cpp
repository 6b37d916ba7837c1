#include "event_thread.hpp"

namespace trtc::standin {

EventThread::EventThread(bool synchronous) : synchronous_(synchronous) {
    if (!synchronous_) thread_ = std::thread([this] { run(); });
}

EventThread::~EventThread() { stop(); }

void EventThread::post(std::function<void()> event) {
    if (synchronous_) {
        {
            std::lock_guard guard(lock_);
            if (stopping_) return;
        }
        event();
        return;
    }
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
    if (!thread_.joinable()) return;
    // Called from one of its own events (a callback that ends its sub-cloud): that event is the
    // last one, and the thread ends when it returns.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void EventThread::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto event = std::move(queue_.front());
        queue_.pop_front();
        guard.unlock();
        event();
        guard.lock();
    }
}

}  // namespace trtc::standin
