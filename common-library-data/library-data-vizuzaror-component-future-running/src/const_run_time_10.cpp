/*
 * Forwards the two final waits to the runtime classes and formats task errors for the logs; no
 * state is held here. The waits differ in what follows the drain: only_wait_on_10 leaves the
 * runtime in its cell, take_wait_on_10 swaps it out and shuts it down, so that later spawns
 * through that cell fail.
 */
#include "vizuzaror_future_running/const_run_time_10.hpp"

#include "task_log.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_future_running/base_run_time_native_10.hpp"

namespace vizuzaror_future_running {

namespace detail {

void log_wrapped_body_error(const vizuzaror_base::CrateError& error) {
    task_log(LogLevel::Error, kConstRunTime10Target, error.detailed());
}

void log_spawn_failure(const vizuzaror_base::CrateError& error) {
    vizuzaror_base::BaseLogBuilder::log_message_both_file_console("spawn_future_result error: " +
                                                                  error.detailed());
}

}  // namespace detail

vizuzaror_base::CrateResult<void> ConstRunTime10::only_wait_on_10() {
    return BaseRunTimeNative10::only_wait_on_future_10();
}

vizuzaror_base::CrateResult<void> ConstRunTime10::take_wait_on_10() {
    return ConstRunTimeNative::take_wait_on_future();
}

}  // namespace vizuzaror_future_running
