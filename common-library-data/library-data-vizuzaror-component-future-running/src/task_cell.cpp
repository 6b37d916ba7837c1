/*
 * Drives a task through one atomic state, so that many wakes lead to a single queued poll. Waking
 * an idle cell posts it to the runtime, which calls run; run polls the future and then leaves the
 * cell idle, queued again or done. Each post carries a shared pointer that keeps the cell alive
 * until its poll.
 */
#include "vizuzaror_future_running/task_cell.hpp"

#include <exception>
#include <string>

#include "runtime_log.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/runtime.hpp"

namespace vizuzaror_future_running::detail {

namespace {

enum State : std::uint8_t {
    kIdle,       // waiting for a wake
    kScheduled,  // a poll is queued
    kRunning,    // being polled
    kNotified,   // being polled, and woken meanwhile: poll again
    kDone,
};

}  // namespace

void TaskCellBase::wake() noexcept {
    std::uint8_t state = state_.load(std::memory_order_acquire);
    for (;;) {
        if (state == kIdle) {
            // Of several threads waking an idle cell, the one whose exchange succeeds posts it; a
            // failed exchange reloads the state for another look.
            if (state_.compare_exchange_weak(state, kScheduled, std::memory_order_acq_rel)) {
                runtime_.post_task(shared_from_this());
                return;
            }
        } else if (state == kRunning) {
            if (state_.compare_exchange_weak(state, kNotified, std::memory_order_acq_rel)) return;
        } else {
            // A queued or repeated poll will already see this wake, and a finished task needs
            // none.
            return;
        }
    }
}

void TaskCellBase::schedule_first() {
    state_.store(kScheduled, std::memory_order_release);
    runtime_.post_task(shared_from_this());
}

void TaskCellBase::run() {
    state_.store(kRunning, std::memory_order_release);
    const vizuzaror_base::Waker waker(shared_from_this());
    vizuzaror_base::Context cx(waker);
    if (poll_future(cx)) {
        state_.store(kDone, std::memory_order_release);
        return;
    }
    std::uint8_t running = kRunning;
    // Fails when a wake came during the poll: three such wakes leave kNotified and cause one more
    // poll, not three.
    if (state_.compare_exchange_strong(running, kIdle, std::memory_order_acq_rel)) return;
    // Woken while polled: queue the next poll behind the work already waiting.
    state_.store(kScheduled, std::memory_order_release);
    runtime_.post_task(shared_from_this());
}

void log_detached_failure(std::exception_ptr error) {
    std::string what = "unknown failure";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    log_runtime_error(__FILE__, __LINE__, "detached task failed: " + what);
}

}  // namespace vizuzaror_future_running::detail
