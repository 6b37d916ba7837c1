#include "vudo_async_process/trait_piped_process_stream.hpp"

#include <string>
#include <utility>

#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/piped_line_reader.hpp"

namespace vudo_async_process {

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vizuzaror_future_running::PipedLineReader;

// Reads until the end of the stream without keeping anything.
Task<void> drain(ChildOutputPipe pipe) {
    for (;;) {
        auto chunk = co_await pipe.read_some(PipedLineReader::kBufferSize);
        if (!chunk || chunk->empty()) co_return;
    }
}

// The line reader works on a second descriptor of the pipe and closes it when it ends. When it
// ended because nobody takes the lines any more, the rest of the stream is read and dropped
// through the first one: the child neither stalls on a full pipe nor dies of a closed one.
Task<CrateResult<void>> read_lines_then_drain(ChildOutputPipe pipe,
                                              vizuzaror_base::OpenFile reader_end,
                                              vizuzaror_base::UnboundedSender<std::string> lines) {
    auto read = co_await PipedLineReader::read_lines(std::move(reader_end), std::move(lines));
    if (!read) co_await drain(std::move(pipe));
    co_return read;
}

}  // namespace

CrateResult<vizuzaror_base::UnboundedReceiver<std::string>> TraitPipedProcessStream::read_piped(
    ChildOutputPipe pipe) {
    auto reader_end = pipe.duplicate_descriptor();
    if (!reader_end) return std::unexpected(VIZ_ERR(reader_end.error().debug_text(true)));
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<std::string>();
    auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
        read_lines_then_drain(std::move(pipe), std::move(*reader_end), std::move(sender)));
    if (!spawned) return std::unexpected(std::move(spawned).error());
    return std::move(receiver);
}

}  // namespace vudo_async_process
