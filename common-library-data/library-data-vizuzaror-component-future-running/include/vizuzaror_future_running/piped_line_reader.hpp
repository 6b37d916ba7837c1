#pragma once
// Reads a child's output pipe as lines of UTF-8 text into an unbounded channel, as a task of
// this library's base runtime. Each line keeps its line feed; a last line without one comes as it
// is; invalid UTF-8 sequences arrive as U+FFFD. The channel ends after the last line, when the
// stream ends. A receiver that goes away ends the reader at its next line.
//
// A line is bounded, so that a writer that never ends its line cannot make the reader hold all
// of its output: past the bound (without its line feed), the bound's worth, cut back to whole
// UTF-8 characters, arrives followed by `kCutMark`, and the reader goes on with the rest of the
// line as a new one.

#include <cstddef>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vizuzaror_future_running {

// The pipe is the read end of a pipe (or another descriptor that the system can wait on: a
// socket, a terminal), taken over and closed when the reader ends.
struct PipedLineReader {
    static constexpr std::size_t kBufferSize = 65536;
    // The line bound when the "piped-line-max-bytes" setting gives none.
    static constexpr std::size_t kDefaultMaxLineBytes = 16 * 1024 * 1024;
    // The smallest bound: one whole UTF-8 character fits.
    static constexpr std::size_t kMinMaxLineBytes = 4;
    // What follows the text of a line that was cut at the bound.
    static constexpr std::string_view kCutMark = " [line cut]\n";

    // The bound of this library's readers: the "piped-line-max-bytes" setting
    // (--piped-line-max-bytes=<bytes>), read once, at least `kMinMaxLineBytes`.
    static std::size_t max_line_bytes();

    // Starts the reader and gives the receiving end of its lines. When the reader cannot be
    // started, the error (already logged by the spawn bridge); the pipe is closed then.
    static vizuzaror_base::CrateResult<vizuzaror_base::UnboundedReceiver<std::string>>
    read_piped_lines(vizuzaror_base::OpenFile pipe, std::size_t line_bound = max_line_bytes());

    // The reader itself, for a caller that spawns it: reads lines into the sender until the
    // stream ends (success), a read fails or the receiver is gone (both logged with
    // "send future error: " and given as the error). Must run inside this library's runtime.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> read_lines(
        vizuzaror_base::OpenFile pipe, vizuzaror_base::UnboundedSender<std::string> lines,
        std::size_t line_bound = max_line_bytes());
};

}  // namespace vizuzaror_future_running
