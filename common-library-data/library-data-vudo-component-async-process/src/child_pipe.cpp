#include "vudo_async_process/child_pipe.hpp"

#include <fcntl.h>

#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>
#include <utility>
#include <vector>

#include "io_error_of.hpp"
#include "pipe_end.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"

namespace vudo_async_process {

namespace {

using detail::io_error_of;
using vizuzaror_base::IoError;
using vizuzaror_base::Task;
using Completion = std::pair<boost::system::error_code, std::size_t>;

// What one operation works on: the pipe end, and a buffer that only this operation uses, so that
// a read abandoned before it completed never writes into the buffer of the next one.
struct Transfer {
    std::shared_ptr<detail::PipeEnd> end;
    std::vector<char> bytes;
};

Task<std::expected<std::string, IoError>> read_some_on(std::shared_ptr<detail::PipeEnd> end,
                                                       std::size_t max_bytes) {
    auto transfer =
        std::make_shared<Transfer>(Transfer{end, std::vector<char>(max_bytes ? max_bytes : 1)});
    Transfer* raw = transfer.get();
    const auto [error, count] = co_await vizuzaror_future_running::asio_operation<Completion>(
        end->runtime, transfer, [raw](auto handler) {
            raw->end->descriptor.async_read_some(boost::asio::buffer(raw->bytes),
                                                 std::move(handler));
        });
    if (error == boost::asio::error::eof) co_return std::string();
    if (error) co_return std::unexpected(io_error_of(error));
    co_return std::string(raw->bytes.data(), count);
}

Task<std::expected<void, IoError>> write_all_on(std::shared_ptr<detail::PipeEnd> end,
                                                std::string bytes) {
    auto transfer =
        std::make_shared<Transfer>(Transfer{end, std::vector<char>(bytes.begin(), bytes.end())});
    Transfer* raw = transfer.get();
    const auto [error, count] = co_await vizuzaror_future_running::asio_operation<Completion>(
        end->runtime, transfer, [raw](auto handler) {
            boost::asio::async_write(raw->end->descriptor, boost::asio::buffer(raw->bytes),
                                     std::move(handler));
        });
    (void)count;
    if (error) co_return std::unexpected(io_error_of(error));
    co_return std::expected<void, IoError>();
}

std::string pipe_debug_text(std::string_view name, int fd, bool pretty) {
    return vizuzaror_base::DebugStruct(name, pretty).field("fd", fd).finish();
}

}  // namespace

Task<std::expected<std::string, IoError>> ChildOutputPipe::read_some(std::size_t max_bytes) const {
    return read_some_on(end_, max_bytes);
}

std::expected<vizuzaror_base::OpenFile, IoError> ChildOutputPipe::duplicate_descriptor() const {
    const int fd = ::fcntl(end_->fd_number, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(IoError::last_os_error());
    return vizuzaror_base::OpenFile(fd);
}

std::string ChildOutputPipe::debug_text(bool pretty) const {
    return pipe_debug_text(stream_ == Stream::Stdout ? "ChildStdout" : "ChildStderr",
                           end_->fd_number, pretty);
}

Task<std::expected<void, IoError>> ChildInputPipe::write_all(std::string bytes) const {
    return write_all_on(end_, std::move(bytes));
}

std::string ChildInputPipe::debug_text(bool pretty) const {
    return pipe_debug_text("ChildStdin", end_->fd_number, pretty);
}

}  // namespace vudo_async_process
