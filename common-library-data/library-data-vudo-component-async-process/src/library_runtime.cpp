/*
 * Reads the runtime cell under its read guard, so a failed read and an error stored in the cell
 * both reach the caller as errors.
 */
#include "library_runtime.hpp"

#include "vizuzaror_future_running/arc_native_10_run_time.hpp"

namespace vudo_async_process::detail {

vizuzaror_base::CrateResult<vizuzaror_future_running::Runtime*> library_runtime() {
    auto cell = vizuzaror_future_running::ref_base_run_time_native_10();
    auto guard = cell.read();
    if (!guard) return std::unexpected(std::move(guard).error());
    const auto& value = **guard;
    if (!value) return std::unexpected(value.error());
    return *value;
}

}  // namespace vudo_async_process::detail
