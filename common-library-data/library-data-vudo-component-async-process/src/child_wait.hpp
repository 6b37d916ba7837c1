#pragma once
// Waiting for a child's exit: readiness of its process file descriptor, then the reap.

#include <expected>
#include <memory>

#include "child_process_state.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace vudo_async_process::detail {

// One wait at a time per child.
vizuzaror_base::Task<std::expected<ExitStatus, vizuzaror_base::IoError>> wait_for_exit(
    std::shared_ptr<ChildProcessState> state);

}  // namespace vudo_async_process::detail
