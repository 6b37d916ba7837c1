#pragma once
// A queue: its kind, label and lane of the worker pool, the items of a serial queue, and the
// process's table of live queues that every call looks its queue up in.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "dispatch_lite/dispatch.h"

namespace dispatch_lite {

// One work item: `drop` (may be null) frees the context when the item will not run; `done`
// is set and notified after a synchronous item ran.
struct SyncWait {
    std::mutex lock;
    std::condition_variable ran;
    bool done = false;
};
struct Item {
    dispatch_function_t work = nullptr;
    void* context = nullptr;
    dispatch_function_t drop = nullptr;
    SyncWait* done = nullptr;
};

// The pool's lanes, served in this order.
enum Lane : int { kHighLane = 0, kDefaultLane, kLowLane, kBackgroundLane, kLaneCount };

}  // namespace dispatch_lite

struct dispatch_queue_s {
    enum class Kind { Global, Serial, Main };

    dispatch_queue_s(Kind queue_kind, std::string queue_label, dispatch_lite::Lane queue_lane)
        : kind(queue_kind), label(std::move(queue_label)), lane(queue_lane) {}

    const Kind kind;
    const std::string label;
    const dispatch_lite::Lane lane;
    std::atomic<long> references{1};

    // Serial queues: the items waiting, and whether a drain of them is on the pool.
    std::mutex lock;
    std::deque<dispatch_lite::Item> items;
    bool scheduled = false;
};

namespace dispatch_lite {

// Adds a reference to a live queue and answers it, or nullptr for a reference that is none.
dispatch_queue_t acquire(dispatch_queue_t queue);
// Drops a reference taken by acquire or creation; the last frees a serial queue.
void release(dispatch_queue_t queue);
// Enters a new serial queue in the live table.
void enter(dispatch_queue_t queue);

dispatch_queue_t global_queue(Lane lane);

// The queue whose item the calling thread runs, or nullptr.
dispatch_queue_t current_queue();

// Runs the item with `queue` as the thread's current queue; an item's exception is reported.
void run_item(dispatch_queue_t queue, const Item& item);
// Frees the context of an item that will not run.
void drop_item(const Item& item);

// Queues the item on the queue (which the caller holds a reference of).
void enqueue(dispatch_queue_t queue, Item item);

}  // namespace dispatch_lite
