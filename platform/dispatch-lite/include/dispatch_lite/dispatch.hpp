#pragma once
// C++ callables on dispatch queues, in place of the platform's blocks: dispatch_async,
// dispatch_sync and dispatch_after take any callable without arguments. The callable is moved
// to the heap for the asynchronous forms and freed after it ran or when it is dropped; an
// exception that leaves it is reported on standard error and goes no further.

#include <new>
#include <type_traits>
#include <utility>

#include "dispatch_lite/dispatch.h"

namespace dispatch_lite::detail {

template <class Fn>
void run_once(void* context) noexcept {
    auto* work = static_cast<Fn*>(context);
    try {
        (*work)();
    } catch (...) {
        dispatch_lite_report("a work item ended with an exception");
    }
}

template <class Fn>
void run_owned(void* context) noexcept {
    run_once<Fn>(context);
    delete static_cast<Fn*>(context);
}

template <class Fn>
void drop_owned(void* context) noexcept {
    delete static_cast<Fn*>(context);
}

template <class F>
std::decay_t<F>* owned_copy(F&& work) noexcept {
    try {
        return new std::decay_t<F>(std::forward<F>(work));
    } catch (...) {
        dispatch_lite_report("a work item could not be stored and is lost");
        return nullptr;
    }
}

}  // namespace dispatch_lite::detail

template <class F>
void dispatch_async(dispatch_queue_t queue, F&& work) {
    using Fn = std::decay_t<F>;
    if (Fn* owned = dispatch_lite::detail::owned_copy(std::forward<F>(work)))
        dispatch_lite_async_owned(queue, owned, &dispatch_lite::detail::run_owned<Fn>,
                                  &dispatch_lite::detail::drop_owned<Fn>);
}

template <class F>
void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, F&& work) {
    using Fn = std::decay_t<F>;
    if (Fn* owned = dispatch_lite::detail::owned_copy(std::forward<F>(work)))
        dispatch_lite_after_owned(when, queue, owned, &dispatch_lite::detail::run_owned<Fn>,
                                  &dispatch_lite::detail::drop_owned<Fn>);
}

template <class F>
void dispatch_sync(dispatch_queue_t queue, F&& work) {
    using Fn = std::remove_reference_t<F>;
    dispatch_sync_f(queue, const_cast<void*>(static_cast<const void*>(&work)),
                    &dispatch_lite::detail::run_once<Fn>);
}
