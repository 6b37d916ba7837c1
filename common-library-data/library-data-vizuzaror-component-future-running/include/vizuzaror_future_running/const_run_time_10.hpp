#pragma once
// The spawn bridge: fire-and-forget work of every subsystem starts here. The body is wrapped in
// a logging wrapper that writes the body's error as an error record when it ends, and started as
// a registered business task; the caller learns only whether starting worked. The body's outcome
// is never returned to anybody: a final wait's drain (or the task's own end) reports it again.

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace vizuzaror_future_running {

namespace detail {

// The wrapper's record of a body that ended with an error.
void log_wrapped_body_error(const vizuzaror_base::CrateError& error);
// "spawn_future_result error: " and the error, to the log and standard output.
void log_spawn_failure(const vizuzaror_base::CrateError& error);

// Runs the body and gives its output unchanged; the body is released before its error is logged.
template <vizuzaror_base::Future F>
class SpawnLoggingWrapper {
  public:
    explicit SpawnLoggingWrapper(F body) : body_(std::in_place, std::move(body)) {}

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<void>> poll(vizuzaror_base::Context& cx) {
        auto polled = body_->poll(cx);
        if (polled.is_pending()) return vizuzaror_base::kPending;
        vizuzaror_base::CrateResult<void> output = polled.take();
        body_.reset();
        if (!output) log_wrapped_body_error(output.error());
        return output;
    }

  private:
    std::optional<F> body_;
};

}  // namespace detail

struct ConstRunTime10 {
    // Starts the body (any future giving success or a CrateError, a boxed one included) as a
    // business task of this library's base runtime. Success once the task is registered; on a
    // failure the body is dropped unrun, the failure is written to the log and standard output
    // and returned.
    template <class F>
        requires vizuzaror_base::Future<std::decay_t<F>> &&
                 std::same_as<vizuzaror_base::FutureOutput<std::decay_t<F>>,
                              vizuzaror_base::CrateResult<void>>
    static vizuzaror_base::CrateResult<void> base_spawn_result_10(F&& body) {
        return base_spawn_result_10_in(ref_base_run_time_native_10(), std::forward<F>(body));
    }

    // The same as a task that no final wait waits for (a pause, and what follows it).
    template <class F>
        requires vizuzaror_base::Future<std::decay_t<F>> &&
                 std::same_as<vizuzaror_base::FutureOutput<std::decay_t<F>>,
                              vizuzaror_base::CrateResult<void>>
    static vizuzaror_base::CrateResult<void> base_spawn_pause_10(F&& body) {
        return base_spawn_result_10_in(ref_base_run_time_native_10(), std::forward<F>(body),
                                       ConstTaskInfo::kPriorityPause);
    }

    // The same on the runtime of the given cell, in the task center of the priority.
    template <class F>
        requires vizuzaror_base::Future<std::decay_t<F>> &&
                 std::same_as<vizuzaror_base::FutureOutput<std::decay_t<F>>,
                              vizuzaror_base::CrateResult<void>>
    static vizuzaror_base::CrateResult<void> base_spawn_result_10_in(
        const ArcNative10RunTime& cell, F&& body,
        std::uint64_t priority = ConstTaskInfo::kPriorityBusiness) {
        auto spawned = ConstRunTimeNative::spawn_future_result_in(
            cell,
            vizuzaror_base::box_future(
                detail::SpawnLoggingWrapper<std::decay_t<F>>(std::forward<F>(body))),
            priority);
        if (!spawned) detail::log_spawn_failure(spawned.error());
        return spawned;
    }

    // The final wait of the engine host: blocks until the business and basic tasks of the
    // process have finished; the runtime stays.
    static vizuzaror_base::CrateResult<void> only_wait_on_10();
    // The final wait that also takes this library's runtime out and shuts it down.
    static vizuzaror_base::CrateResult<void> take_wait_on_10();
};

}  // namespace vizuzaror_future_running
