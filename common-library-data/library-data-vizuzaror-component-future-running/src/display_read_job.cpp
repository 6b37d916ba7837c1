/*
 * Gathers the non-blank lines of a channel until it ends, both for the caller and in a list shared
 * with others.
 */
#include "vizuzaror_future_running/display_read_job.hpp"

#include "vizuzaror_base/values/base_string.hpp"

namespace vizuzaror_future_running {

vizuzaror_base::Task<vizuzaror_base::CrateResult<std::vector<std::string>>> display_read_job(
    vizuzaror_base::UnboundedReceiver<std::string> lines, SharedTextLines shared) {
    std::vector<std::string> kept;
    while (std::optional<std::string> line = co_await lines.recv()) {
        if (vizuzaror_base::trim_white_space(*line).empty()) continue;
        // Copied because the shared list takes the original below. Its guard ends with each round
        // and is not held while waiting for a line.
        kept.push_back(*line);
        auto guard = co_await shared->write();
        guard->push_back(std::move(*line));
    }
    co_return kept;
}

}  // namespace vizuzaror_future_running
