/*
 * Tracks which queues are alive, counts their references, and routes and runs items. Callers
 * obtain a reference with acquire before they use a queue, and release frees it after the last
 * one. enqueue sends main items to the main loop, global items straight to the worker pool, and
 * serial items to the queue's own list with one drain job. run_item records the queue it runs for
 * in a thread-local, which current_queue reads.
 */
#include "queue.hpp"

#include <array>
#include <mutex>
#include <unordered_set>

#include "main_queue.hpp"
#include "worker_pool.hpp"

namespace dispatch_lite {
namespace {

struct LiveQueues {
    std::mutex lock;
    std::unordered_set<dispatch_queue_t> queues;
};

// Used by every thread until the process ends: never destroyed.
LiveQueues& live_queues() {
    static auto* live = new LiveQueues();
    return *live;
}

thread_local dispatch_queue_t running_queue = nullptr;

}  // namespace

dispatch_queue_t global_queue(Lane lane) {
    // Global queues serve every thread until the process ends: never destroyed.
    static const std::array<dispatch_queue_t, kLaneCount> queues = [] {
        std::array<dispatch_queue_t, kLaneCount> made{};
        // Indexed by Lane value, so the order of the labels must follow that of the lanes.
        const char* labels[kLaneCount] = {"dispatch-lite.root.high", "dispatch-lite.root.default",
                                          "dispatch-lite.root.low",
                                          "dispatch-lite.root.background"};
        for (int lane_index = 0; lane_index < kLaneCount; ++lane_index) {
            made[lane_index] = new dispatch_queue_s(
                dispatch_queue_s::Kind::Global, labels[lane_index], static_cast<Lane>(lane_index));
            enter(made[lane_index]);
        }
        return made;
    }();
    return queues[lane];
}

void enter(dispatch_queue_t queue) {
    LiveQueues& live = live_queues();
    std::lock_guard hold(live.lock);
    live.queues.insert(queue);
}

dispatch_queue_t acquire(dispatch_queue_t queue) {
    if (!queue) return nullptr;
    LiveQueues& live = live_queues();
    std::lock_guard hold(live.lock);
    // The pointer is looked up before it is dereferenced, as it may be stale. Holding the lock
    // keeps a queue that is found from being deleted meanwhile, since release must take the same
    // lock to erase it first.
    if (!live.queues.contains(queue)) return nullptr;
    // A count of 0 means that release is about to erase the queue, so it must not be raised again;
    // a plain increment would revive it.
    for (long seen = queue->references.load(std::memory_order_relaxed); seen > 0;)
        if (queue->references.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed))
            return queue;
    return nullptr;
}

void release(dispatch_queue_t queue) {
    if (queue->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        LiveQueues& live = live_queues();
        std::lock_guard hold(live.lock);
        live.queues.erase(queue);
    }
    delete queue;
}

dispatch_queue_t current_queue() { return running_queue; }

void run_item(dispatch_queue_t queue, const Item& item) {
    // Items can nest, for example a synchronous call onto a global queue from within a serial
    // item, so the outer queue is put back afterwards.
    const dispatch_queue_t outer = running_queue;
    running_queue = queue;
    try {
        item.work(item.context);
    } catch (...) {
        dispatch_lite_report("a work item ended with an exception");
    }
    running_queue = outer;
    if (item.done) {
        // Reached after an exception too, so a synchronous caller is not left waiting. Notifying
        // under the lock keeps that caller from returning and destroying the record while it is
        // still in use here.
        std::lock_guard hold(item.done->lock);
        item.done->done = true;
        item.done->ran.notify_all();
    }
}

void drop_item(const Item& item) {
    if (item.drop) item.drop(item.context);
}

void enqueue(dispatch_queue_t queue, Item item) {
    if (queue->kind == dispatch_queue_s::Kind::Main) return enqueue_main(item);
    if (queue->kind == dispatch_queue_s::Kind::Global) {
        WorkerPool::instance().submit(queue->lane, Job{queue, item, false});
        return;
    }
    bool schedule = false;
    {
        std::lock_guard hold(queue->lock);
        queue->items.push_back(item);
        // Only the item that finds no drain scheduled submits one; later items just join the list.
        // Two drains at once would break the one-at-a-time order.
        schedule = !queue->scheduled;
        queue->scheduled = true;
    }
    if (schedule) {
        // Taken before submit, because a worker may start the drain at once and the caller may
        // release its own reference.
        queue->references.fetch_add(1, std::memory_order_relaxed);  // held by the drain
        WorkerPool::instance().submit(queue->lane, Job{queue, Item{}, true});
    }
}

}  // namespace dispatch_lite
