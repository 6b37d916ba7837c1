#pragma once
// Blocking on a future: synchronous code of a library drives a future to completion on its own
// thread, inside the library's base runtime, and gets the future's result unchanged. Any thread
// may call it: the main thread, a foreign thread, a worker of another library's runtime (simply
// blocked), a worker of this library's runtime (it hands its role to a replacement thread first,
// so the pool keeps twelve working threads), or a thread already blocking here (nested calls).
// The read side of the runtime cell is held for the whole wait, so a runtime hand-over waits for
// every wait in progress; nested calls re-enter it.

#include <cstdint>
#include <expected>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/const_task_info.hpp"
#include "vizuzaror_future_running/runtime_context.hpp"

namespace vizuzaror_future_running {

struct ConstRunTimeNative {
    // Starts the future as a business task of this library's base runtime, registered in the
    // process's task center before it runs, and says only whether that worked: the future's own
    // outcome goes to its finisher. A failure is logged ("ref_base_run_time_native_10 error: ")
    // and returned; the future is then dropped unrun. The `_in` form takes the runtime's cell and
    // the task center's priority.
    static vizuzaror_base::CrateResult<void> spawn_future_result(
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> future);
    static vizuzaror_base::CrateResult<void> spawn_future_result_in(
        const ArcNative10RunTime& cell,
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> future,
        std::uint64_t priority = ConstTaskInfo::kPriorityBusiness);

    // The final wait that also ends the runtime: blocks until the business and basic tasks of
    // the process have finished, then takes this library's runtime out of its cell (which holds
    // the "run time already taken: " error from then on) and shuts it down.
    static vizuzaror_base::CrateResult<void> take_wait_on_future();
    static vizuzaror_base::CrateResult<void> take_wait_on_future_in(const ArcNative10RunTime& cell);

    // On this library's base runtime.
    template <class T>
    static vizuzaror_base::CrateResult<T> block_on_future(
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>> future) {
        WorkerStepOut step_out;
        return drive(ref_base_run_time_native_10(), future);
    }

    // On the runtime of the given cell. A cell that holds an error, or whose lock is poisoned,
    // gives that error and the future is destroyed without a poll.
    template <class T>
    static vizuzaror_base::CrateResult<T> block_on_future_in(
        const ArcNative10RunTime& cell,
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>> future) {
        WorkerStepOut step_out;
        return drive(cell, future);
    }

  private:
    template <class T>
    static vizuzaror_base::CrateResult<T> drive(
        ArcNative10RunTime cell,
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>>& future) {
        auto guard = cell.read();
        if (!guard) {
            future.reset();
            return std::unexpected(std::move(guard.error()));
        }
        const ArcNative10RunTime::Value& value = **guard;
        if (!value) {
            future.reset();
            return std::unexpected(value.error());
        }
        return (*value)->block_on(std::move(future));
    }
};

}  // namespace vizuzaror_future_running
