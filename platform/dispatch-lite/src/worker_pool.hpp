#pragma once
// The worker threads of the process's queues: jobs wait in one lane per priority and the
// highest lane goes first. A job that finds no idle worker starts another thread, up to 64, so
// that items that wait for other items (synchronous calls) still find a thread to run those.
// The pool lives until the process ends.

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "queue.hpp"

namespace dispatch_lite {

// An item of a global queue, or the drain of a serial queue (which holds a reference of it).
struct Job {
    dispatch_queue_t queue = nullptr;
    Item item;
    bool drain = false;
};

class WorkerPool {
  public:
    static WorkerPool& instance();

    void submit(Lane lane, Job job);

  private:
    WorkerPool() = default;
    void work();
    static void drain(dispatch_queue_t queue);

    static constexpr int kMostWorkers = 64;
    std::mutex lock_;
    std::condition_variable wake_;
    std::array<std::deque<Job>, kLaneCount> lanes_;
    int workers_ = 0;
    int idle_ = 0;
};

}  // namespace dispatch_lite
