/*
 * Holds one queue pointer per thread, null at first, and returns it by reference so that callers
 * can set and clear it.
 */
#include "poll_end_queue.hpp"

namespace vizuzaror_future_running::detail {

PollEndQueue*& poll_end_queue_of_thread() {
    thread_local PollEndQueue* queue = nullptr;
    return queue;
}

}  // namespace vizuzaror_future_running::detail
