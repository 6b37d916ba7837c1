/*
 * Runs each sleep as a spawned task that waits on a timer, and builds the errors and log entries
 * for time-outs and retries. The deadline is worked out before the job is spawned, so time the job
 * spends waiting to be run counts as part of the sleep.
 */
#include "vizuzaror_future_running/crossed_async_sleep.hpp"

#include "task_log.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using Clock = std::chrono::steady_clock;

namespace {

// Now plus the microseconds, or the farthest instant the clock has when that lies beyond it.
Clock::time_point deadline_after(std::uint64_t micros) {
    const Clock::time_point now = Clock::now();
    // Comparing with the room left on the clock comes before the signed cast and the addition,
    // which could otherwise overflow. The largest 64-bit count, for example, exceeds the room and
    // yields the clock's last instant.
    const auto room =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::time_point::max() - now);
    if (micros >= static_cast<std::uint64_t>(room.count())) return Clock::time_point::max();
    return now + std::chrono::microseconds(static_cast<std::int64_t>(micros));
}

// The sleep job: waits on a timer of the runtime that runs it until the deadline, which its
// maker fixed. It has no error of its own.
Task<CrateResult<void>> sleep_job(Clock::time_point deadline) {
    Runtime* runtime = Runtime::current();
    if (!runtime) co_return std::unexpected(VIZ_ERR("sleep job outside its runtime"));
    (void)co_await wait_timer_until(*runtime, deadline);
    co_return CrateResult<void>();
}

}  // namespace

// Caps the count instead of casting it, since a cast keeps just the low 64 bits: 2^64 + 5
// microseconds would become a sleep of 5. The capped value then makes deadline_after return its
// farthest instant.
std::uint64_t CrossedDuration::saturated_micros() const {
    const vizuzaror_base::MicroCount micros = whole_micros();
    const auto most = std::numeric_limits<std::uint64_t>::max();
    return micros > most ? most : static_cast<std::uint64_t>(micros);
}

Task<CrateResult<void>> CrossedAsyncSleep::from_duration(CrossedDuration duration) {
    co_return co_await from_micro_sec(duration.saturated_micros());
}

Task<CrateResult<void>> CrossedAsyncSleep::from_micro_sec(std::uint64_t micros) {
    co_return co_await TaskOptimization::spawn_and_wait(sleep_job(deadline_after(micros)));
}

// Names the shared cell and the pause priority itself, where from_micro_sec leaves both to
// spawn_and_wait.
Task<CrateResult<void>> CrossedAsyncSleep::pause_from_duration(CrossedDuration duration) {
    co_return co_await TaskOptimization::spawn_and_wait_in(
        ref_base_run_time_native_10(), sleep_job(deadline_after(duration.saturated_micros())),
        ConstTaskInfo::kPriorityPause);
}

namespace detail {

CrateError time_out_error(CrossedDuration duration) {
    return VIZ_ERR("CrossedAsyncSleep time out for " +
                   vizuzaror_base::to_day_hour_min_sec_trim_string_show(duration.whole_micros()));
}

// The counts are joined to the error so that a single log entry shows both the failure and the
// attempt, such as "retry count: 2, max: 5".
void log_failed_attempt(CrateError error, std::uint64_t count, std::uint64_t max) {
    const CrateError logged = std::move(error).str_back(
        VIZ_POS_MSG("retry count: " + std::to_string(count) + ", max: " + std::to_string(max)));
    task_log(LogLevel::Error, kCrossedAsyncSleepTarget, logged.detailed());
}

CrateError reach_max_error(std::uint64_t count) {
    return VIZ_ERR("reach max count: " + std::to_string(count));
}

}  // namespace detail

}  // namespace vizuzaror_future_running
