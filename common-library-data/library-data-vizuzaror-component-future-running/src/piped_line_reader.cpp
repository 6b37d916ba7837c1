/*
 * Reads a pipe without blocking a thread and passes its text on, line by line, through an
 * unbounded channel. Bytes go from the stream's buffer into the current line, are turned into
 * valid UTF-8 and then sent, with the line feed kept. A line that reaches the bound is sent in
 * pieces, each cut one ending in a mark. The reader task runs until the pipe ends, a read fails or
 * the receiver no longer accepts lines; failures are logged as well as returned.
 */
#include "vizuzaror_future_running/piped_line_reader.hpp"

#include <algorithm>
#include <array>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstring>
#include <utility>

#include "task_log.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"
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
    // The unread bytes are those from begin up to end; when the two are equal, the next read
    // refills the buffer from its start.
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::string io_error_text(const boost::system::error_code& error) {
    // Numbers of the system category are operating system error codes and can be looked up as
    // such. Other categories, such as Asio's end of file, number their errors differently, so just
    // their message is kept.
    if (error.category() == boost::system::system_category())
        return vizuzaror_base::IoError::from_raw_os_error(error.value()).debug_text(true);
    return vizuzaror_base::IoError::simple("Other", error.message()).debug_text(true);
}

// The length of the text without an unfinished UTF-8 sequence at its end, which a cut would
// otherwise split.
std::size_t whole_characters_length(std::string_view text) {
    // Steps back over continuation bytes to the lead byte, which tells how long the character
    // should be. For a text ending in E2 82, the lead E2 is found at back 2 but needs 3 bytes, so
    // both are left out; with E2 82 AC the character is whole and the full length is returned.
    for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    // Reached for an empty text, or when the bytes looked at are all continuation bytes; such
    // input is not held back.
    return text.size();
}

CrateError ended(CrateError error) {
    detail::task_log(detail::LogLevel::Error, detail::kPipedProcessStreamTarget,
                     "send future error: " + error.detailed());
    return error;
}

}  // namespace

// The setting is read once, at the first call, and later changes to it have no effect. A value
// below the minimum is raised to it.
std::size_t PipedLineReader::max_line_bytes() {
    static const std::size_t bound = [] {
        auto set =
            vizuzaror_base::ProgramInput::filter_from_input_prefix_usize("piped-line-max-bytes");
        if (!set) return kDefaultMaxLineBytes;
        return std::max<std::size_t>(static_cast<std::size_t>(*set), kMinMaxLineBytes);
    }();
    return bound;
}

vizuzaror_base::Task<CrateResult<void>> PipedLineReader::read_lines(
    vizuzaror_base::OpenFile pipe, vizuzaror_base::UnboundedSender<std::string> lines,
    std::size_t line_bound) {
    // Repeated here because callers can pass a bound of their own. A cut may hold back up to three
    // bytes for the next piece, so a very small bound would leave no progress.
    line_bound = std::max(line_bound, kMinMaxLineBytes);
    Runtime* runtime = Runtime::current();
    if (!runtime)
        co_return std::unexpected(ended(VIZ_ERR("piped line reader outside its runtime")));
    auto stream = std::make_shared<PipeStream>(runtime->io_context());
    boost::system::error_code assigned;
    // On success the stream owns the descriptor, so the pipe must release it or it would be closed
    // twice. On failure the pipe still owns it and closes it.
    stream->stream.assign(pipe.fd(), assigned);
    if (assigned) co_return std::unexpected(ended(VIZ_ERR(io_error_text(assigned))));
    (void)pipe.release();
    std::string line;
    for (;;) {
        bool complete = false;
        bool cut = false;
        while (!complete && !cut) {
            if (stream->begin == stream->end) {
                PipeStream* raw = stream.get();
                const auto [error, count] =
                    co_await asio_operation<ReadResult>(*runtime, stream, [raw](auto handler) {
                        raw->stream.async_read_some(
                            boost::asio::buffer(raw->buffer.data(), raw->buffer.size()),
                            std::move(handler));
                    });
                // Leaves the loop with neither flag set, so a last line without a line feed is
                // still sent. The following round meets the end again with an empty line, and the
                // task finishes.
                if (error == boost::asio::error::eof) break;
                if (error) co_return std::unexpected(ended(VIZ_ERR(io_error_text(error))));
                stream->begin = 0;
                stream->end = count;
            }
            const char* from = stream->buffer.data() + stream->begin;
            const std::size_t available = stream->end - stream->begin;
            // The line feed may still come right at the bound.
            const std::size_t room = line_bound - line.size();
            // Searches one byte beyond the room. Taking small numbers, a bound of 8 with 6 bytes
            // held leaves room for 2: if "ab\n" is waiting, all three are taken and the line is
            // complete, whereas from "abc" two are taken and the line is cut.
            const void* feed = std::memchr(from, '\n', std::min(available, room + 1));
            const std::size_t taken =
                feed ? static_cast<const char*>(feed) - from + 1 : std::min(available, room);
            line.append(from, taken);
            stream->begin += taken;
            complete = feed != nullptr;
            cut = !complete && line.size() == line_bound;
        }
        if (line.empty()) co_return CrateResult<void>();
        std::string rest;
        if (cut) {
            // The unfinished character at the cut opens the next piece, so that utf8_lossy does
            // not replace its halves in both.
            rest = line.substr(whole_characters_length(line));
            line.resize(line.size() - rest.size());
        }
        std::string text = vizuzaror_base::utf8_lossy(line);
        if (cut) text += kCutMark;
        if (!lines.send(std::move(text)))
            co_return std::unexpected(ended(VIZ_ERR("SendError { .. }")));
        line = std::move(rest);
    }
}

// Returns as soon as the reader is spawned, and lines arrive while it runs. If the spawn fails,
// the caller gets that error instead of a receiver.
CrateResult<vizuzaror_base::UnboundedReceiver<std::string>> PipedLineReader::read_piped_lines(
    vizuzaror_base::OpenFile pipe, std::size_t line_bound) {
    auto [sender, receiver] = vizuzaror_base::unbounded_channel<std::string>();
    auto spawned = ConstRunTime10::base_spawn_result_10(
        read_lines(std::move(pipe), std::move(sender), line_bound));
    if (!spawned) return std::unexpected(std::move(spawned.error()));
    // A structured binding is not moved implicitly on return, hence the explicit move.
    return std::move(receiver);
}

}  // namespace vizuzaror_future_running
