#pragma once
// The job that collects the output lines of the display profile command, run through
// spawn-and-wait: it receives lines until the channel has ended, and keeps those that are not
// blank (empty or white space only) as they came, in its own list and, line by line, in the
// shared list that other holders may read meanwhile.

#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_future_running {

using SharedTextLines = std::shared_ptr<vizuzaror_base::AsyncRwLock<std::vector<std::string>>>;

// Always succeeds with the kept lines.
vizuzaror_base::Task<vizuzaror_base::CrateResult<std::vector<std::string>>> display_read_job(
    vizuzaror_base::UnboundedReceiver<std::string> lines, SharedTextLines shared);

}  // namespace vizuzaror_future_running
