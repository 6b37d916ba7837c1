#pragma once
// Spawn-and-wait: runs a job as a registered business task of this library's base runtime and
// hands back at once a result future of the job's result. The caller awaits it in its own task
// or blocks a thread on it; dropping it before it is ready drops the job's ticket, which calls
// the job off. A failure to spawn is kept and given at the result future's first poll.

#include <optional>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/task_optimized_future.hpp"
#include "vizuzaror_future_running/task_optimized_ticket.hpp"

namespace vizuzaror_future_running {

namespace detail {

// The result future: the spawn's outcome and the waiting pair.
template <class T>
class SpawnAndWaitFuture {
  public:
    SpawnAndWaitFuture(vizuzaror_base::CrateResult<void> spawned, TaskOptimizedFuture<T> waiting)
        : spawned_(std::move(spawned)), waiting_(std::in_place, std::move(waiting)) {}

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<T>> poll(vizuzaror_base::Context& cx) {
        if (!spawned_) {
            waiting_.reset();
            return vizuzaror_base::CrateResult<T>(std::unexpected(std::move(spawned_.error())));
        }
        auto polled = waiting_->poll(cx);
        if (polled.is_pending()) return vizuzaror_base::kPending;
        waiting_.reset();
        return polled.take();
    }

  private:
    vizuzaror_base::CrateResult<void> spawned_;
    std::optional<TaskOptimizedFuture<T>> waiting_;
};

}  // namespace detail

struct TaskOptimization {
    template <vizuzaror_base::Future F>
    using JobValue = typename detail::JobValue<vizuzaror_base::FutureOutput<F>>::type;

    // Spawns the job (a future giving CrateResult<T>) and gives its result future.
    template <vizuzaror_base::Future F>
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<JobValue<F>>> spawn_and_wait(
        F job) {
        return spawn_and_wait_in(ref_base_run_time_native_10(), std::move(job));
    }

    // The same on the runtime of the given cell, the job's task in the center of the priority.
    template <vizuzaror_base::Future F>
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<JobValue<F>>> spawn_and_wait_in(
        const ArcNative10RunTime& cell, F job,
        std::uint64_t priority = ConstTaskInfo::kPriorityBusiness) {
        using T = JobValue<F>;
        auto [drop_sender, drop_receiver] = vizuzaror_base::unbounded_channel<std::monostate>();
        auto [runner, response] = TaskOptimizedTicket::split_response_future(std::move(job));
        TaskOptimizedFuture<T> waiting{
            std::move(response), TaskOptimizedTicket::from_drop_sender<T>(std::move(drop_sender))};
        auto spawned = ConstRunTime10::base_spawn_result_10_in(
            cell,
            TaskOptimizedTicket::insert_ticket_future<T>(std::move(runner),
                                                         std::move(drop_receiver)),
            priority);
        return vizuzaror_base::box_future(
            detail::SpawnAndWaitFuture<T>(std::move(spawned), std::move(waiting)));
    }

    // Spawns the job and blocks the calling thread until its result is there.
    template <vizuzaror_base::Future F>
    static vizuzaror_base::CrateResult<JobValue<F>> spawn_and_wait_blocking(F job) {
        return ConstRunTimeNative::block_on_future<JobValue<F>>(spawn_and_wait(std::move(job)));
    }
};

}  // namespace vizuzaror_future_running
