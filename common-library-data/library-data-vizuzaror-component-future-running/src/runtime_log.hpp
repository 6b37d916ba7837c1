#pragma once
// Log records of the runtime library.

#include <cstdint>
#include <string_view>

namespace vizuzaror_future_running::detail {

// The module path of the base runtime, the target of the runtime's records.
inline constexpr std::string_view kBaseRunTimeTarget =
    "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_future_"
    "running::system_run_time_native::base_run_time_native_10";

// An error record of the runtime library's logger from the given file and line.
void log_runtime_error(std::string_view file, std::uint32_t line, std::string_view message);

}  // namespace vizuzaror_future_running::detail
