/*
 * Runs queued jobs on detached threads that share the lanes and the worker counts under lock_. A
 * submitted job goes to the back of its lane, and a worker takes the front of the first lane that
 * holds one. A job is either a single item or the drain of a serial queue, which keeps its worker
 * until that queue is empty.
 */
#include "worker_pool.hpp"

#include <pthread.h>

#include <thread>

namespace dispatch_lite {

WorkerPool& WorkerPool::instance() {
    // Workers run until the process ends: never destroyed.
    static auto* pool = new WorkerPool();
    return *pool;
}

void WorkerPool::submit(Lane lane, Job job) {
    bool start = false;
    {
        std::lock_guard hold(lock_);
        lanes_[lane].push_back(job);
        if (idle_ == 0 && workers_ < kMostWorkers) {
            ++workers_;
            start = true;
        }
    }
    if (start) {
        try {
            std::thread([this] { work(); }).detach();
        } catch (...) {
            // The job stays in its lane for a running worker, and the count is taken back so that
            // a later submit may try again.
            std::lock_guard hold(lock_);
            --workers_;
            dispatch_lite_report("no further worker thread could be started");
        }
    }
    wake_.notify_one();
}

void WorkerPool::work() {
    pthread_setname_np(pthread_self(), "dispatch-worker");
    std::unique_lock hold(lock_);
    for (;;) {
        Job job;
        bool found = false;
        for (auto& lane : lanes_)
            if (!lane.empty()) {
                job = lane.front();
                lane.pop_front();
                found = true;
                break;
            }
        if (!found) {
            ++idle_;
            wake_.wait(hold);
            --idle_;
            continue;
        }
        hold.unlock();
        if (job.drain)
            drain(job.queue);
        else
            run_item(job.queue, job.item);
        hold.lock();
    }
}

void WorkerPool::drain(dispatch_queue_t queue) {
    for (;;) {
        Item item;
        {
            // One hold of the lock covers both the emptiness check and the clearing of scheduled,
            // so no item added under it can fall between them.
            std::lock_guard hold(queue->lock);
            if (queue->items.empty()) {
                queue->scheduled = false;
                break;
            }
            item = queue->items.front();
            queue->items.pop_front();
        }
        run_item(queue, item);
    }
    release(queue);
}

}  // namespace dispatch_lite
