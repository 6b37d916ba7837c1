/*
 * Keeps the main queue's items until the main thread drains them, and tells the main loop when
 * there is something to drain. Any thread may add an item; the hook is then called unless a
 * wake-up is already pending. A drain takes the whole batch and runs it in order. One mutex guards
 * the shared state, and neither the hook nor an item is called with it held.
 */
#include "main_queue.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <mutex>

namespace dispatch_lite {
namespace {

struct MainQueue {
    std::mutex lock;
    std::deque<Item> items;
    dispatch_function_t wake = nullptr;
    void* wake_context = nullptr;
    bool wake_pending = false;
    bool draining = false;
};

// Serves the main thread until the process ends: never destroyed.
MainQueue& state() {
    static auto* queue = new MainQueue();
    return *queue;
}

}  // namespace

dispatch_queue_t main_queue() {
    static const dispatch_queue_t queue = [] {
        auto* made =
            new dispatch_queue_s(dispatch_queue_s::Kind::Main, "dispatch-lite.main", kDefaultLane);
        enter(made);
        return made;
    }();
    return queue;
}

// On Linux the first thread of a process has a thread id equal to the process id.
bool on_main_thread() { return ::syscall(SYS_gettid) == ::getpid(); }

void enqueue_main(Item item) {
    MainQueue& main = state();
    dispatch_function_t wake = nullptr;
    void* context = nullptr;
    {
        std::lock_guard hold(main.lock);
        main.items.push_back(item);
        if (!main.wake_pending && main.wake) {
            main.wake_pending = true;
            wake = main.wake;
            context = main.wake_context;
        }
    }
    // Called after unlocking, since the hook may itself use this queue and would otherwise block
    // on the lock.
    if (wake) wake(context);
}

}  // namespace dispatch_lite

extern "C" {

dispatch_queue_t dispatch_get_main_queue(void) { return dispatch_lite::main_queue(); }

void dispatch_lite_main_queue_set_wakeup(dispatch_function_t wake, void* context) {
    dispatch_lite::MainQueue& main = dispatch_lite::state();
    bool waiting = false;
    {
        std::lock_guard hold(main.lock);
        main.wake = wake;
        main.wake_context = context;
        waiting = wake && !main.items.empty();
        // The call below counts as the pending wake-up, so items added before the next drain do
        // not call the hook again. With a null hook, items simply stay queued.
        main.wake_pending = waiting;
    }
    if (waiting) wake(context);
}

void dispatch_lite_main_queue_drain(void) {
    if (!dispatch_lite::on_main_thread())
        return dispatch_lite_report("the main queue is drained on the main thread only");
    dispatch_lite::MainQueue& main = dispatch_lite::state();
    std::deque<dispatch_lite::Item> items;
    {
        std::lock_guard hold(main.lock);
        // An item that drains again runs nothing: the items keep their order.
        if (main.draining) return;
        main.draining = true;
        // Cleared under the same lock as the swap: an item queued while this batch runs goes into
        // the emptied deque and calls the hook anew.
        main.wake_pending = false;
        items.swap(main.items);
    }
    for (const auto& item : items) dispatch_lite::run_item(dispatch_lite::main_queue(), item);
    std::lock_guard hold(main.lock);
    main.draining = false;
}

}  // extern "C"
