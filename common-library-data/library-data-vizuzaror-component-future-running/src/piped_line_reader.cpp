#include "vizuzaror_future_running/piped_line_reader.hpp"

#include <array>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstring>
#include <utility>

#include "task_log.hpp"
#include "vizuzaror_base/io_error.hpp"
#include "vizuzaror_base/utf8_text.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using ReadResult = std::pair<boost::system::error_code, std::size_t>;

namespace {

// The stream and its buffer live as long as a read on them is in flight.
struct PipeStream {
    explicit PipeStream(boost::asio::io_context& io) : stream(io) {}
    boost::asio::posix::stream_descriptor stream;
    std::array<char, PipedLineReader::kBufferSize> buffer{};
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::string io_error_text(const boost::system::error_code& error) {
    if (error.category() == boost::system::system_category())
        return vizuzaror_base::IoError::from_raw_os_error(error.value()).debug_text(true);
    return vizuzaror_base::IoError::simple("Other", error.message()).debug_text(true);
}

CrateError ended(CrateError error) {
    detail::task_log(detail::LogLevel::Error, detail::kPipedProcessStreamTarget,
                     "send future error: " + error.detailed());
    return error;
}

}  // namespace

vizuzaror_base::Task<CrateResult<void>> PipedLineReader::read_lines(
    vizuzaror_base::OpenFile pipe, vizuzaror_base::UnboundedSender<std::string> lines) {
    Runtime* runtime = Runtime::current();
    if (!runtime)
        co_return std::unexpected(ended(VIZ_ERR("piped line reader outside its runtime")));
    auto stream = std::make_shared<PipeStream>(runtime->io_context());
    boost::system::error_code assigned;
    stream->stream.assign(pipe.fd(), assigned);
    if (assigned) co_return std::unexpected(ended(VIZ_ERR(io_error_text(assigned))));
    (void)pipe.release();
    std::string line;
    for (;;) {
        bool complete = false;
        while (!complete) {
            if (stream->begin == stream->end) {
                PipeStream* raw = stream.get();
                const auto [error, count] =
                    co_await asio_operation<ReadResult>(*runtime, stream, [raw](auto handler) {
                        raw->stream.async_read_some(
                            boost::asio::buffer(raw->buffer.data(), raw->buffer.size()),
                            std::move(handler));
                    });
                if (error == boost::asio::error::eof) break;
                if (error) co_return std::unexpected(ended(VIZ_ERR(io_error_text(error))));
                stream->begin = 0;
                stream->end = count;
            }
            const char* from = stream->buffer.data() + stream->begin;
            const std::size_t available = stream->end - stream->begin;
            const void* feed = std::memchr(from, '\n', available);
            const std::size_t taken = feed ? static_cast<const char*>(feed) - from + 1 : available;
            line.append(from, taken);
            stream->begin += taken;
            complete = feed != nullptr;
        }
        if (line.empty()) co_return CrateResult<void>();
        if (!lines.send(vizuzaror_base::utf8_lossy(line)))
            co_return std::unexpected(ended(VIZ_ERR("SendError { .. }")));
        line.clear();
    }
}

CrateResult<vizuzaror_base::UnboundedReceiver<std::string>> PipedLineReader::read_piped_lines(
    vizuzaror_base::OpenFile pipe) {
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<std::string>();
    auto spawned =
        ConstRunTime10::base_spawn_result_10(read_lines(std::move(pipe), std::move(sender)));
    if (!spawned) return std::unexpected(std::move(spawned.error()));
    return std::move(receiver);
}

}  // namespace vizuzaror_future_running
