/*
 * Starts futures as registered tasks on the runtime held in a cell. A spawn first makes the task's
 * identity, then checks the cell, then hands both to the task center, which does the registering.
 * A failure is logged as well as returned.
 */
#include "vizuzaror_future_running/const_run_time_native.hpp"

#include "task_log.hpp"
#include "vizuzaror_future_running/base_run_time_native_10.hpp"
#include "vizuzaror_future_running/const_task_center.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::BoxFuture;
using vizuzaror_base::CrateResult;

CrateResult<void> BaseRunTimeNative10::spawn_10_priority(Runtime& runtime, ConstTaskInfo info,
                                                         BoxFuture<CrateResult<void>> body) {
    return ConstTaskCenter::register_spawned_priority(std::move(info), std::move(body), runtime);
}

CrateResult<void> ConstRunTimeNative::spawn_future_result(BoxFuture<CrateResult<void>> future) {
    return spawn_future_result_in(ref_base_run_time_native_10(), std::move(future));
}

CrateResult<void> ConstRunTimeNative::spawn_future_result_in(const ArcNative10RunTime& cell,
                                                             BoxFuture<CrateResult<void>> future,
                                                             std::uint64_t priority) {
    ConstTaskInfo info = ConstTaskInfo::from_task_priority(priority);
    CrateResult<void> result;
    {
        // The read guard stays held across the spawn: a take needs the write guard of the same
        // cell, so it cannot swap the runtime out between the check and the spawn.
        auto guard = cell.read();
        if (!guard) {
            result = std::unexpected(std::move(guard.error()));
        } else if (const ArcNative10RunTime::Value& value = **guard; !value) {
            // The future is dropped without being run. The error is copied, not moved, because the
            // cell keeps it for later callers.
            future.reset();
            result = std::unexpected(value.error());
        } else {
            result =
                BaseRunTimeNative10::spawn_10_priority(**value, std::move(info), std::move(future));
        }
    }
    if (!result)
        detail::task_log(detail::LogLevel::Error, detail::kConstRunTimeNativeTarget,
                         "ref_base_run_time_native_10 error: " + result.error().detailed());
    return result;
}

}  // namespace vizuzaror_future_running
