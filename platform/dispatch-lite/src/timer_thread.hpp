#pragma once
// The thread of timed items: it holds them by due time (in the order queued for equal times) and
// queues each on its queue when it is due. It lives until the process ends.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

#include "queue.hpp"

namespace dispatch_lite {

class TimerThread {
  public:
    static TimerThread& instance();

    // Takes the caller's reference of the queue.
    void add(std::uint64_t due, dispatch_queue_t queue, Item item);

  private:
    TimerThread() = default;
    void run();

    struct Timed {
        std::uint64_t due;
        std::uint64_t order;
        dispatch_queue_t queue;
        Item item;
        bool operator>(const Timed& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };

    std::mutex lock_;
    std::condition_variable changed_;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> timed_;
    std::uint64_t next_order_ = 0;
    bool started_ = false;
};

// Nanoseconds of the monotonic clock.
std::uint64_t now_nanoseconds();

}  // namespace dispatch_lite
