#include "child_wait.hpp"

#include <boost/asio/posix/descriptor_base.hpp>

#include "io_error_of.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"

namespace vudo_async_process::detail {

vizuzaror_base::Task<std::expected<ExitStatus, vizuzaror_base::IoError>> wait_for_exit(
    std::shared_ptr<ChildProcessState> state) {
    for (;;) {
        auto reaped = state->try_reap();
        if (!reaped) co_return std::unexpected(std::move(reaped).error());
        if (*reaped) co_return **reaped;
        ChildProcessState* raw = state.get();
        const auto error =
            co_await vizuzaror_future_running::asio_operation<boost::system::error_code>(
                state->runtime, state, [raw](auto handler) {
                    raw->descriptor.async_wait(boost::asio::posix::descriptor_base::wait_read,
                                               std::move(handler));
                });
        if (error) co_return std::unexpected(io_error_of(error));
    }
}

}  // namespace vudo_async_process::detail
