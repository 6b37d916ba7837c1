/*
 * Runs posted functions one after another on a single thread; post() and stop() talk to that
 * thread through the queue and a flag, both under lock_.
 */
#include "event_thread.hpp"

#include <pthread.h>

namespace audio_server_host {

// The thread may run before the constructor returns, so thread_ has to stay the last member, after
// the lock, queue and flag it uses.
EventThread::EventThread() : thread_([this] { run(); }) {}

EventThread::~EventThread() { stop(); }

void EventThread::post(std::function<void()> event) {
    std::lock_guard hold(lock_);
    if (stopping_) return;
    queue_.push_back(std::move(event));
    wake_.notify_one();
}

void EventThread::stop() {
    {
        std::lock_guard hold(lock_);
        stopping_ = true;
        queue_.clear();
        wake_.notify_one();
    }
    // A thread cannot join itself, so a stop() made from an event detaches it instead. After a
    // join the thread is no longer joinable, which makes a second stop() harmless.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    if (thread_.joinable()) thread_.detach();
}

bool EventThread::on_thread() const { return thread_.get_id() == std::this_thread::get_id(); }

void EventThread::run() {
    pthread_setname_np(pthread_self(), "plugin-host-ev");
    for (;;) {
        std::function<void()> event;
        {
            std::unique_lock hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            event = std::move(queue_.front());
            queue_.pop_front();
        }
        // An exception leaving the thread's function would terminate the process.
        try {
            event();
        } catch (...) {
            // A listener's exception ends with that listener.
        }
    }
}

}  // namespace audio_server_host
