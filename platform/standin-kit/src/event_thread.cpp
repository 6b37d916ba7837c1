#include "standin_kit/event_thread.hpp"

#include <pthread.h>

namespace standin_kit {

EventThread::EventThread(EventMode mode, std::string name)
    : synchronous_(mode == EventMode::synchronous) {
    if (!synchronous_) thread_ = std::thread([this, name = std::move(name)] { run(name); });
}

EventThread::~EventThread() { stop(); }

void EventThread::post(std::function<void()> event) {
    std::unique_lock guard(lock_);
    if (stopping_) return;
    if (!synchronous_) {
        queue_.push_back(std::move(event));
        wake_.notify_one();
        return;
    }
    guard.unlock();
    try {
        event();
    } catch (...) {
        // An event's exception ends with that event, as on the thread.
    }
}

void EventThread::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        queue_.clear();
        wake_.notify_one();
    }
    if (!thread_.joinable()) return;
    // Called from one of its own events (a callback that ends its stand-in): that event is the
    // last one, and the thread ends when it returns.
    if (on_thread())
        thread_.detach();
    else
        thread_.join();
}

bool EventThread::running() const {
    std::lock_guard guard(lock_);
    return !stopping_;
}

bool EventThread::on_thread() const { return thread_.get_id() == std::this_thread::get_id(); }

void EventThread::run(const std::string& name) {
    if (!name.empty()) pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto event = std::move(queue_.front());
        queue_.pop_front();
        guard.unlock();
        try {
            event();
        } catch (...) {
            // A listener's exception ends with that listener.
        }
        guard.lock();
    }
}

}  // namespace standin_kit
