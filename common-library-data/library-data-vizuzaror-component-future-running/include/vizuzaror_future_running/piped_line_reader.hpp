#pragma once
// Reads a child's output pipe as lines of UTF-8 text into an unbounded channel, as a task of
// this library's base runtime. Each line keeps its line feed; a last line without one comes as it
// is; invalid UTF-8 sequences arrive as U+FFFD. The channel ends after the last line, when the
// stream ends. A receiver that goes away ends the reader at its next line.

#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/crate_error.hpp"
#include "vizuzaror_base/open_file.hpp"

namespace vizuzaror_future_running {

// The pipe is the read end of a pipe (or another descriptor that the system can wait on: a
// socket, a terminal), taken over and closed when the reader ends.
struct PipedLineReader {
    static constexpr std::size_t kBufferSize = 8192;

    // Starts the reader and gives the receiving end of its lines. When the reader cannot be
    // started, the error (already logged by the spawn bridge); the pipe is closed then.
    static vizuzaror_base::CrateResult<vizuzaror_base::UnboundedReceiver<std::string>>
    read_piped_lines(vizuzaror_base::OpenFile pipe);

    // The reader itself, for a caller that spawns it: reads lines into the sender until the
    // stream ends (success), a read fails or the receiver is gone (both logged with
    // "send future error: " and given as the error). Must run inside this library's runtime.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> read_lines(
        vizuzaror_base::OpenFile pipe, vizuzaror_base::UnboundedSender<std::string> lines);
};

}  // namespace vizuzaror_future_running
