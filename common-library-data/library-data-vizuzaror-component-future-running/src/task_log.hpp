#pragma once
// Log records of the task runtime: the module paths its records name as targets, and the writers.
// Records go through the asynchronous layer's log seam; the direct writer puts a text on
// standard output and into the log.

#include <string_view>

#include "vizuzaror_base/async/async_log.hpp"

namespace vizuzaror_future_running::detail {

inline constexpr std::string_view kConstTaskCenterTarget =
    "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_future_"
    "running::system_const_run_time_10::const_task_center";
inline constexpr std::string_view kConstRunTime10Target =
    "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_future_"
    "running::system_const_run_time_10::const_run_time_10";
inline constexpr std::string_view kConstRunTimeNativeTarget =
    "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_future_"
    "running::system_const_run_time_10::const_run_time_native";
inline constexpr std::string_view kCrossedAsyncSleepTarget =
    "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_future_"
    "running::system_run_time_both::crossed_async_sleep";
inline constexpr std::string_view kPipedProcessStreamTarget =
    "crate_vudo_component_async_process::common::crossed_shared_vudo_component_async_process::"
    "piped_process_system::trait_piped_process_stream";

using vizuzaror_base::AsyncLogLevel;

// One record of the level under the target, located at the position text.
void task_log(AsyncLogLevel level, std::string_view target, std::string_view position,
              std::string_view message);
// The text on standard output and in the log, whatever the log level.
void log_message_both_file_console(std::string_view text);

}  // namespace vizuzaror_future_running::detail
