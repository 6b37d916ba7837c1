#include "vudo_async_process/trait_piped_process_stream.hpp"

#include <string>
#include <utility>

#include "async_process_log.hpp"
#include "vizuzaror_base/utf8_text.hpp"
#include "vudo_async_process/library_runtime.hpp"

namespace vudo_async_process {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vizuzaror_base::UnboundedSender;

constexpr std::size_t kReadBufferBytes = 8192;

// Reads until the end of the stream without keeping anything.
Task<void> drain(const ChildOutputPipe& pipe) {
    for (;;) {
        auto chunk = co_await pipe.read_some(kReadBufferBytes);
        if (!chunk || chunk->empty()) co_return;
    }
}

Task<CrateResult<void>> read_lines(ChildOutputPipe pipe, UnboundedSender<std::string> sender) {
    std::string line;
    std::optional<CrateError> failure;
    bool receiver_gone = false;
    auto send = [&](std::string bytes) {
        if (sender.send(vizuzaror_base::utf8_lossy(bytes))) return;
        receiver_gone = true;
        failure = VIZ_ERR("SendError { .. }");
    };
    while (!failure) {
        auto chunk = co_await pipe.read_some(kReadBufferBytes);
        if (!chunk) {
            failure = VIZ_ERR(chunk.error().debug_text(true));
        } else if (chunk->empty()) {
            if (!line.empty()) send(std::move(line));
            break;
        } else {
            std::string_view rest = *chunk;
            for (auto end = rest.find('\n'); end != std::string_view::npos && !failure;
                 end = rest.find('\n')) {
                line.append(rest.substr(0, end + 1));
                rest.remove_prefix(end + 1);
                send(std::exchange(line, std::string()));
            }
            line.append(rest);
        }
    }
    // Dropping the sender closes the channel: the receiver gets every line sent, then its end.
    { auto closed = std::move(sender); }
    if (!failure) co_return CrateResult<void>();
    VUDO_ASYNC_PROCESS_LOG(error, "send future error: " + failure->detailed());
    if (receiver_gone) co_await drain(pipe);
    co_return std::unexpected(std::move(*failure));
}

}  // namespace

CrateResult<vizuzaror_base::UnboundedReceiver<std::string>> TraitPipedProcessStream::read_piped(
    ChildOutputPipe pipe) {
    auto runtime = library_runtime();
    if (!runtime) {
        VUDO_ASYNC_PROCESS_LOG(error, "spawn_future_result error: " + runtime.error().detailed());
        return std::unexpected(std::move(runtime).error());
    }
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<std::string>();
    (void)(*runtime)->spawn(read_lines(std::move(pipe), std::move(sender)));
    return std::move(receiver);
}

}  // namespace vudo_async_process
