#pragma once
// Spawning a registered task on a library's base runtime, and the final wait: a plain thread
// blocks until the process's task center has been drained, every business task until none is
// left and then every basic task. The waiting is done by a waiter task (priority 5) on this
// library's runtime, which signals the blocked thread when the drain is over.

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/const_task_info.hpp"

namespace vizuzaror_future_running {

struct BaseRunTimeNative10 {
    // Spawns the body on the runtime under the identity, registered in the task center before
    // it starts (ConstTaskCenter::register_spawned_priority).
    static vizuzaror_base::CrateResult<void> spawn_10_priority(
        Runtime& runtime, ConstTaskInfo info,
        vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> body);

    // Blocks the calling thread (never a worker of this runtime) until the business and then the
    // basic tasks of the process have finished. A cell that holds an error gives a copy of it at
    // once; a waiter that could not be spawned gives the spawn error; a waiter that ends without
    // its signal gives the "base_run_time receive error: " error.
    static vizuzaror_base::CrateResult<void> only_wait_on_future_10();
    static vizuzaror_base::CrateResult<void> only_wait_on_future_10_in(
        const ArcNative10RunTime& cell);
};

}  // namespace vizuzaror_future_running
