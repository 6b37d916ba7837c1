/*
 * Produces ticks at fixed distances from the moment of creation, the first being due at once. The
 * next due time is reckoned from the last due time and not from the moment of waking, so delays do
 * not add up; after a long delay the overdue ticks follow back to back.
 */
#include "vizuzaror_future_running/crossed_async_tick.hpp"

#include <algorithm>
#include <limits>

#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateResult;
using Clock = std::chrono::steady_clock;

namespace {

// The runtime whose timer serves the calling task.
CrateResult<Runtime*> timer_runtime() {
    if (Runtime* current = Runtime::current()) return current;
    const ArcNative10RunTime cell = ref_base_run_time_native_10();
    auto guard = cell.read();
    if (!guard) return std::unexpected(std::move(guard.error()));
    // Copies out the cell's value, which is a runtime pointer or the error left by an earlier
    // take; that error then reaches the caller of tick. The guard ends here, before the wait
    // begins.
    return **guard;
}

Clock::time_point saturating_add(Clock::time_point at, Clock::duration step) {
    if (Clock::time_point::max() - at <= step) return Clock::time_point::max();
    return at + step;
}

}  // namespace

CrossedAsyncTick CrossedAsyncTick::from_duration(CrossedDuration period) {
    const auto most = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::duration::max()).count());
    // A period of zero becomes one microsecond, so that the due time still moves on. The upper
    // limit keeps the step within what the clock's duration can hold.
    const std::uint64_t micros = std::clamp<std::uint64_t>(period.saturated_micros(), 1, most);
    return CrossedAsyncTick(period, std::chrono::microseconds(static_cast<std::int64_t>(micros)),
                            Clock::now());
}

vizuzaror_base::Task<CrateResult<CrossedAsyncTick::Instant>> CrossedAsyncTick::tick() {
    auto runtime = timer_runtime();
    if (!runtime) co_return std::unexpected(std::move(runtime.error()));
    const Instant due = m_next;
    (void)co_await wait_timer_until(**runtime, due);
    // Moved on after the wait, so a tick dropped while waiting leaves its due time for the next
    // call.
    m_next = saturating_add(due, m_step);
    co_return due;
}

}  // namespace vizuzaror_future_running
