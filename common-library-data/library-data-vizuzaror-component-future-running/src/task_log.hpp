#pragma once
// Log records of the task runtime: the module paths its records name as targets, and the writers.
// Records go to the library's logger, located at the calling line.

#include <source_location>
#include <string_view>

#include "vizuzaror_base/logging/log_record.hpp"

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

using vizuzaror_base::LogLevel;

// One record of the level under the target, located at the calling line (or the given one).
void task_log(LogLevel level, std::string_view target, std::string_view message,
              std::source_location at = std::source_location::current());

}  // namespace vizuzaror_future_running::detail
