#pragma once
// A child's piped standard output or standard error as a channel of text lines.

#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_async_process/child_pipe.hpp"

namespace vudo_async_process {

struct TraitPipedProcessStream {
    // Starts a reading task on this library's runtime that owns the pipe, and returns the lines'
    // receiver at once. Each line keeps its line feed; a last line without one ends with the
    // stream; invalid UTF-8 becomes U+FFFD. The receiver yields every line sent and then its end.
    // When the receiver goes while the child still writes, the task logs the failed send and
    // drains the pipe to its end, so the child never stalls on a full pipe and never meets a
    // closed one.
    static vizuzaror_base::CrateResult<vizuzaror_base::UnboundedReceiver<std::string>> read_piped(
        ChildOutputPipe pipe);
};

}  // namespace vudo_async_process
