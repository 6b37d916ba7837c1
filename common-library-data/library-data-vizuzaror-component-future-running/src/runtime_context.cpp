/*
 * Keeps for each thread its current runtime and whether it counts as a worker of it, and lets
 * scope objects replace that state and put it back. RuntimeEnter makes a runtime current without
 * worker standing, while WorkerStepOut clears the state and tells the runtime that a worker blocks
 * and later returns. Each scope restores what it saved, so nested scopes must end in reverse order
 * on their own thread.
 */
#include "vizuzaror_future_running/runtime_context.hpp"

#include "poll_end_queue.hpp"
#include "vizuzaror_future_running/runtime.hpp"

namespace vizuzaror_future_running {

namespace {

struct ThreadState {
    Runtime* current = nullptr;
    bool worker = false;
};

ThreadState& thread_state() {
    thread_local ThreadState state;
    return state;
}

}  // namespace

Runtime* Runtime::current() { return thread_state().current; }

RuntimeEnter::RuntimeEnter(Runtime& runtime)
    : saved_current_(thread_state().current), saved_worker_(thread_state().worker) {
    thread_state() = {&runtime, false};
}

RuntimeEnter::~RuntimeEnter() { thread_state() = {saved_current_, saved_worker_}; }

WorkerStepOut::WorkerStepOut()
    : saved_current_(thread_state().current),
      saved_worker_(thread_state().worker),
      saved_queue_(detail::poll_end_queue_of_thread()) {
    // What the poll queued for this thread goes to the other workers: this one is about to block.
    if (saved_queue_) saved_queue_->runtime->hand_over_poll_end_work(*saved_queue_);
    detail::poll_end_queue_of_thread() = nullptr;
    // A step-out nested in another finds the state cleared, so the pool counts the blocked worker
    // once.
    if (saved_current_ && saved_worker_) {
        saved_current_->worker_blocks();
        stepped_out_ = true;
    }
    thread_state() = {};
}

WorkerStepOut::~WorkerStepOut() {
    thread_state() = {saved_current_, saved_worker_};
    detail::poll_end_queue_of_thread() = saved_queue_;
    if (stepped_out_) saved_current_->worker_returns();
}

namespace detail {

bool is_worker_of(const Runtime& runtime) {
    const ThreadState& state = thread_state();
    return state.worker && state.current == &runtime;
}

void become_worker(Runtime& runtime) { thread_state() = {&runtime, true}; }

}  // namespace detail

}  // namespace vizuzaror_future_running
