#pragma once
// The add-on's limited error log: repeated errors (a read failing at the frame rate) collapse
// into one summary per text. Recording writes nothing; the first error of a quiet period opens a
// window (60 seconds, the "limited-error-log-window-sec" setting), and when it ends every text
// recorded in it is written once at error level with its first and last stamp and its count.
// The store (ONCE_CELL_LOG_INFO_MAP: text to stamps) and the window flag (ATOMIC_PRINT) are the
// throttled printer's of vudo_base, driven by a runtime that waits before it prints instead of
// after.

#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

// Records the text; fails only when the summary task cannot be started.
vizuzaror_base::CrateResult<void> log_error_limited(std::string text);

}  // namespace ipc_addon
