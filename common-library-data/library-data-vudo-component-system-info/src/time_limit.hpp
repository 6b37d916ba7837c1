#pragma once
// Runs a future against a time limit on this library's runtime: the future's own output when it
// finishes first; otherwise the future is dropped and the result is the time-out error.

#include <chrono>
#include <utility>
#include <variant>

#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/crate_error.hpp"
#include "vizuzaror_base/number_display.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vudo_async_process/library_runtime.hpp"

namespace vudo_system_info::detail {

template <class T>
vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> within_time_limit(
    std::chrono::microseconds limit, vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> work) {
    auto runtime = vudo_async_process::library_runtime();
    if (!runtime) co_return std::unexpected(std::move(runtime).error());
    auto first = co_await vizuzaror_base::race(
        std::move(work), vizuzaror_future_running::wait_timer(**runtime, limit));
    if (first.index() == 0) co_return std::get<0>(std::move(first));
    co_return std::unexpected(VIZ_ERR("CrossedAsyncSleep time out for " +
                                      vizuzaror_base::to_day_hour_min_sec_trim_string_show(
                                          static_cast<vizuzaror_base::MicroCount>(limit.count()))));
}

}  // namespace vudo_system_info::detail
