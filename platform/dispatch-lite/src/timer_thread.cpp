/*
 * Hands delayed items to their queues once the monotonic clock reaches their due time. Each add
 * puts an item in a heap guarded by lock_, and the first one starts the detached thread. That
 * thread sleeps until the earliest item is due, enqueues it and gives up the queue reference that
 * came with it.
 */
#include "timer_thread.hpp"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace dispatch_lite {

std::uint64_t now_nanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(now.tv_nsec);
}

TimerThread& TimerThread::instance() {
    // Runs until the process ends: never destroyed.
    static auto* timers = new TimerThread();
    return *timers;
}

void TimerThread::add(std::uint64_t due, dispatch_queue_t queue, Item item) {
    std::lock_guard hold(lock_);
    timed_.push(Timed{due, next_order_++, queue, item});
    if (!started_) {
        started_ = true;
        std::thread([this] { run(); }).detach();
    }
    changed_.notify_one();
}

void TimerThread::run() {
    pthread_setname_np(pthread_self(), "dispatch-timers");
    std::unique_lock hold(lock_);
    for (;;) {
        if (timed_.empty()) {
            changed_.wait(hold);
            continue;
        }
        const std::uint64_t due = timed_.top().due;
        if (due > now_nanoseconds()) {
            // The monotonic clock is the steady clock's.
            changed_.wait_until(
                hold, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
            // Goes back to the top of the heap, because the wake-up may be spurious or announce an
            // item due earlier.
            continue;
        }
        Timed timed = timed_.top();
        timed_.pop();
        // Unlocked so that add is not held up while the target queue takes the item.
        hold.unlock();
        enqueue(timed.queue, timed.item);
        release(timed.queue);
        hold.lock();
    }
}

}  // namespace dispatch_lite
