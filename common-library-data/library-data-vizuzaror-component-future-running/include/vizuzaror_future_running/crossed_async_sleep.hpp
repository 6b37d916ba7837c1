#pragma once
// Timing of asynchronous code: a sleep for a duration, a deadline on any operation, and a bounded
// retry with a deadline per attempt. A sleep runs as a ticketed task of this library's base
// runtime (spawn-and-wait), registered as business work, so a final wait also waits for sleeps
// in progress; dropping the sleep's future ends that task at once. A pause is the same sleep in
// a task that no final wait waits for.

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace vizuzaror_future_running {

// A duration of whole seconds and nanoseconds (below one second).
struct CrossedDuration {
    std::uint64_t m_secs = 0;
    std::uint32_t m_nanos = 0;

    static CrossedDuration from_secs(std::uint64_t secs) { return {secs, 0}; }
    static CrossedDuration from_millis(std::uint64_t millis) {
        return {millis / 1000, static_cast<std::uint32_t>(millis % 1000 * 1'000'000)};
    }
    static CrossedDuration from_micros(std::uint64_t micros) {
        return {micros / 1'000'000, static_cast<std::uint32_t>(micros % 1'000'000 * 1000)};
    }
    static CrossedDuration from_nanos(std::uint64_t nanos) {
        return {nanos / 1'000'000'000, static_cast<std::uint32_t>(nanos % 1'000'000'000)};
    }
    // Whole microseconds, the rest dropped; exact for every duration.
    vizuzaror_base::MicroCount whole_micros() const {
        return vizuzaror_base::MicroCount(m_secs) * 1'000'000 + m_nanos / 1000;
    }
    // Whole microseconds, at most the largest 64-bit count: a duration of "no limit" stays one.
    std::uint64_t saturated_micros() const;
};

// The most attempts of a retry; none means the largest 64-bit count.
struct RetryMaxCount {
    std::optional<std::uint64_t> m_value;
};
// The time limit of each attempt in whole seconds; none means no limit.
struct RetryTimeLimitSec {
    std::optional<std::uint64_t> m_value;
};

namespace detail {
vizuzaror_base::CrateError time_out_error(CrossedDuration duration);
// Adds the "retry count: " entry to a failed attempt's error and logs it.
void log_failed_attempt(vizuzaror_base::CrateError error, std::uint64_t count, std::uint64_t max);
vizuzaror_base::CrateError reach_max_error(std::uint64_t count);
}  // namespace detail

struct CrossedAsyncSleep {
    // Success once the duration has passed, counted from the first poll in whole microseconds;
    // the spawn error when the sleep's task cannot be started.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> from_duration(
        CrossedDuration duration);
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> from_micro_sec(
        std::uint64_t micros);
    // The sleep with its task outside every final wait: a process may end during the pause.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> pause_from_duration(
        CrossedDuration duration);

    // The operation's result when it ends first (or in the same wake-up as the deadline); the
    // "CrossedAsyncSleep time out for " error when the duration passes first; the sleep's error
    // when the sleep fails. The loser is dropped.
    template <vizuzaror_base::Future F>
    static vizuzaror_base::Task<vizuzaror_base::FutureOutput<F>> time_out(
        F operation, CrossedDuration duration) {
        auto raced = co_await vizuzaror_base::race(vizuzaror_base::box_future(std::move(operation)),
                                                   from_duration(duration));
        if (raced.first_won()) co_return std::move(raced.first());
        auto& slept = raced.second();
        if (!slept) co_return std::unexpected(std::move(slept.error()));
        co_return std::unexpected(detail::time_out_error(duration));
    }

    // Runs fresh attempts from the maker one after another, each under the time limit, until one
    // succeeds; every failed attempt is logged with its count and dropped, and after the last one
    // the result is the "reach max count: " error.
    template <class Maker>
    static auto future_retry_with_time_limited(Maker maker, RetryMaxCount max_count,
                                               RetryTimeLimitSec time_limit)
        -> vizuzaror_base::Task<vizuzaror_base::FutureOutput<std::invoke_result_t<Maker&>>> {
        const std::uint64_t maximum =
            max_count.m_value.value_or(std::numeric_limits<std::uint64_t>::max());
        const CrossedDuration limit = CrossedDuration::from_secs(
            time_limit.m_value.value_or(std::numeric_limits<std::uint64_t>::max()));
        std::uint64_t count = 0;
        while (count < maximum) {
            auto attempt = co_await time_out(maker(), limit);
            if (attempt) co_return attempt;
            detail::log_failed_attempt(std::move(attempt.error()), count, maximum);
            ++count;
        }
        co_return std::unexpected(detail::reach_max_error(count));
    }
};

}  // namespace vizuzaror_future_running
