/*
 * Implements the C interface for getting, holding and releasing queues and for submitting work
 * now, later or synchronously. A submitting call first turns the caller's queue pointer into a
 * counted reference through Held, then packs function, context and optional drop function into an
 * Item. Immediate items go on to enqueue and timed ones to the timer thread, while synchronous
 * work either runs in place or waits for its item to finish. Work refused on the way goes to
 * drop_item, so that an owned context is freed.
 */
#include "dispatch_lite/dispatch.h"

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "main_queue.hpp"
#include "queue.hpp"
#include "timer_thread.hpp"

namespace {

using dispatch_lite::Item;

// A held reference of a live queue for the length of a call.
class Held {
  public:
    // For a null or dead queue acquire gives null, so callers must test get() before using it.
    explicit Held(dispatch_queue_t queue) : queue_(dispatch_lite::acquire(queue)) {}
    ~Held() {
        if (queue_) dispatch_lite::release(queue_);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    dispatch_queue_t get() const { return queue_; }
    // Hands the reference to the caller: queue_ becomes null, so the destructor releases nothing.
    dispatch_queue_t take() { return std::exchange(queue_, nullptr); }

  private:
    dispatch_queue_t queue_;
};

// Items from the plain C calls carry no drop function, so their context is left untouched here;
// owned items have theirs freed.
void refuse(const char* call, const Item& item) {
    dispatch_lite_report(
        (std::string(call) + " was given a reference that is no live queue; the work is dropped")
            .c_str());
    dispatch_lite::drop_item(item);
}

void async_item(dispatch_queue_t queue, const Item& item) {
    Held held(queue);
    if (!held.get()) return refuse("dispatch_async", item);
    dispatch_lite::enqueue(held.get(), item);
}

void after_item(dispatch_time_t when, dispatch_queue_t queue, const Item& item) {
    Held held(queue);
    if (!held.get()) return refuse("dispatch_after", item);
    // This time never comes, so the item is dropped now instead of occupying the timer thread for
    // good.
    if (when == DISPATCH_TIME_FOREVER) return dispatch_lite::drop_item(item);
    const std::uint64_t due = when == DISPATCH_TIME_NOW ? dispatch_lite::now_nanoseconds() : when;
    try {
        // The reference moves to the timer only once add has returned. If add throws, take() is
        // not reached, Held releases the reference as usual and the item is dropped below.
        dispatch_lite::TimerThread::instance().add(due, held.get(), item);
        held.take();  // the timer holds it now
    } catch (...) {
        dispatch_lite_report("a timed work item could not be stored and is lost");
        dispatch_lite::drop_item(item);
    }
}

}  // namespace

extern "C" {

dispatch_queue_t dispatch_get_global_queue(intptr_t identifier, uintptr_t flags) {
    if (flags != 0) return nullptr;
    switch (identifier) {
        case DISPATCH_QUEUE_PRIORITY_HIGH:
            return dispatch_lite::global_queue(dispatch_lite::kHighLane);
        case DISPATCH_QUEUE_PRIORITY_DEFAULT:
            return dispatch_lite::global_queue(dispatch_lite::kDefaultLane);
        case DISPATCH_QUEUE_PRIORITY_LOW:
            return dispatch_lite::global_queue(dispatch_lite::kLowLane);
        case DISPATCH_QUEUE_PRIORITY_BACKGROUND:
            return dispatch_lite::global_queue(dispatch_lite::kBackgroundLane);
        default:
            return nullptr;
    }
}

dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr) {
    if (attr != DISPATCH_QUEUE_SERIAL) return nullptr;
    try {
        auto* queue = new dispatch_queue_s(dispatch_queue_s::Kind::Serial, label ? label : "",
                                           dispatch_lite::kDefaultLane);
        // acquire accepts only queues entered in the live set, so this must happen before the
        // caller gets the pointer.
        dispatch_lite::enter(queue);
        return queue;
    } catch (...) {
        return nullptr;
    }
}

const char* dispatch_queue_get_label(dispatch_queue_t queue) {
    if (queue == DISPATCH_CURRENT_QUEUE_LABEL) {
        const dispatch_queue_t current = dispatch_lite::current_queue();
        return current ? current->label.c_str() : "";
    }
    Held held(queue);
    return held.get() ? held.get()->label.c_str() : "";
}

void dispatch_retain(dispatch_queue_t queue) {
    Held held(queue);
    // Held has already added one reference; keeping it is the retain. For global and main queues
    // it is given back, so their count stays as it was.
    if (held.get() && held.get()->kind == dispatch_queue_s::Kind::Serial) held.take();
}

void dispatch_release(dispatch_queue_t queue) {
    Held held(queue);
    // Drops the caller's reference while Held still keeps its own. If the caller's was the last,
    // the queue is freed when Held goes out of scope, not in the middle of this call.
    if (held.get() && held.get()->kind == dispatch_queue_s::Kind::Serial)
        dispatch_lite::release(held.get());
}

void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work) {
    if (!work) return dispatch_lite_report("dispatch_async_f was given no work");
    async_item(queue, Item{work, context, nullptr, nullptr});
}

void dispatch_lite_async_owned(dispatch_queue_t queue, void* context, dispatch_function_t work,
                               dispatch_function_t drop) {
    async_item(queue, Item{work, context, drop, nullptr});
}

void dispatch_after_f(dispatch_time_t when, dispatch_queue_t queue, void* context,
                      dispatch_function_t work) {
    if (!work) return dispatch_lite_report("dispatch_after_f was given no work");
    after_item(when, queue, Item{work, context, nullptr, nullptr});
}

void dispatch_lite_after_owned(dispatch_time_t when, dispatch_queue_t queue, void* context,
                               dispatch_function_t work, dispatch_function_t drop) {
    after_item(when, queue, Item{work, context, drop, nullptr});
}

void dispatch_sync_f(dispatch_queue_t queue, void* context, dispatch_function_t work) {
    if (!work) return dispatch_lite_report("dispatch_sync_f was given no work");
    Held held(queue);
    if (!held.get())
        return dispatch_lite_report(
            "dispatch_sync was given a reference that is no live queue; the work is dropped");
    if (held.get()->kind == dispatch_queue_s::Kind::Global) {
        // A global queue has no order to keep, so the work runs right here on the calling thread,
        // without a worker.
        dispatch_lite::run_item(held.get(), Item{work, context, nullptr, nullptr});
        return;
    }
    if (held.get()->kind == dispatch_queue_s::Kind::Main && dispatch_lite::on_main_thread()) {
        dispatch_lite_report(
            "dispatch_sync onto the main queue from the main thread would wait for ever");
        std::abort();
    }
    // The item would be queued behind the one now running, which could not end before this call
    // returns.
    if (dispatch_lite::current_queue() == held.get()) {
        dispatch_lite_report(
            "dispatch_sync onto the serial queue that the calling thread runs would wait for ever");
        std::abort();
    }
    // The wait record lives on this stack, so the function must not return before run_item has
    // marked it done. The predicate also covers an item that finished before the wait began.
    dispatch_lite::SyncWait wait;
    dispatch_lite::enqueue(held.get(), Item{work, context, nullptr, &wait});
    std::unique_lock hold(wait.lock);
    wait.ran.wait(hold, [&wait] { return wait.done; });
}

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta) {
    if (when == DISPATCH_TIME_FOREVER) return DISPATCH_TIME_FOREVER;
    const std::uint64_t base = when == DISPATCH_TIME_NOW ? dispatch_lite::now_nanoseconds() : when;
    if (delta >= 0) {
        const auto forward = static_cast<std::uint64_t>(delta);
        // Compares against the remaining room instead of adding first, which could wrap. With base
        // 10 below DISPATCH_TIME_FOREVER, a delta of 9 is added normally and 10 or more gives
        // DISPATCH_TIME_FOREVER.
        return forward >= DISPATCH_TIME_FOREVER - base ? DISPATCH_TIME_FOREVER : base + forward;
    }
    // The smallest int64_t cannot be negated without overflow, so its magnitude, 2^63, is written
    // out.
    const std::uint64_t back = delta == std::numeric_limits<int64_t>::min()
                                   ? std::uint64_t{1} << 63
                                   : static_cast<std::uint64_t>(-delta);
    // The floor is 1 because 0 means DISPATCH_TIME_NOW. With base 100, a delta of -30 gives 70,
    // while -100 or less gives 1.
    return back >= base ? 1 : base - back;
}

void dispatch_lite_report(const char* text) {
    const std::string line = std::string("dispatch-lite: ") + (text ? text : "") + "\n";
    // The line is built first and passed to a single write; a failed or short write is ignored.
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

}  // extern "C"
