#pragma once
// The work that polls on a worker thread queued for the same thread, to run once the poll in
// progress returns: the wakes and spawns of a task's poll then go on without waking another
// thread.

#include <cstddef>
#include <functional>
#include <vector>

namespace vizuzaror_future_running {

class Runtime;

namespace detail {

struct PollEndQueue {
    Runtime* runtime = nullptr;
    std::vector<std::function<void()>> work;
    // The next entry of `work` to run.
    std::size_t next = 0;
};

// The queue of the poll in progress on the calling thread, if any.
PollEndQueue*& poll_end_queue_of_thread();

// Whether the calling thread is a worker of the runtime that has not stepped out (kept with the
// thread's runtime state, runtime_context.cpp).
bool is_worker_of(const Runtime& runtime);

}  // namespace detail

}  // namespace vizuzaror_future_running
