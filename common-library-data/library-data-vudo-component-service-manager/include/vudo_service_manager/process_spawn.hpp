#pragma once
// The start of a child from launcher options and the task that follows it until it exits: the
// launcher's meta appends the watch and service arguments to its command, the command is
// spawned, and a business task of this library's runtime owns the child, sends its exit code
// (none when a signal ended it) on a one-shot channel and then runs the caller's completion,
// whatever happened before. The caller keeps the ProcessChildResult: the child's identifier, its
// piped streams and the exit code's receiver.

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_async_process/process_launcher.hpp"

namespace vudo_service_manager {

// Fails with "child process spawn error: " and the system error when the child cannot start;
// a child that cannot be followed (no identifier, or no task for its wait) is killed, the
// completion dropped unrun.
vizuzaror_base::CrateResult<vudo_async_process::ProcessChildResult> spawn_process(
    vudo_async_process::ProcessLauncher launcher,
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> completion);

}  // namespace vudo_service_manager
