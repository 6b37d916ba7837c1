#pragma once
// This library's base runtime, on which its children's pipes and exit waits are driven.

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/runtime.hpp"

namespace vudo_async_process::detail {

// The runtime, or the error its cell holds. Runtimes are never destroyed, so the pointer stays
// valid for the life of the process.
vizuzaror_base::CrateResult<vizuzaror_future_running::Runtime*> library_runtime();

}  // namespace vudo_async_process::detail
