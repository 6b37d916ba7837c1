#pragma once
// The shared state of a started child: its identifier and process file descriptor, and its exit
// status once reaped. A state that goes while the child runs hands the descriptor to a reaper task.

#include <sys/types.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <expected>
#include <mutex>
#include <optional>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "vudo_async_process/exit_status.hpp"

namespace vudo_async_process::detail {

struct ChildProcessState {
    ChildProcessState(vizuzaror_future_running::Runtime& owner, pid_t child, int pidfd)
        : runtime(owner), pid(child), descriptor(owner.io_context(), pidfd) {}
    ChildProcessState(const ChildProcessState&) = delete;
    ChildProcessState& operator=(const ChildProcessState&) = delete;
    ~ChildProcessState();

    // Reaps the child without blocking: its status once it has ended, none while it runs.
    std::expected<std::optional<ExitStatus>, vizuzaror_base::IoError> try_reap();
    // Whether the exit status was taken.
    bool reaped();

    vizuzaror_future_running::Runtime& runtime;
    const pid_t pid;
    // Readable once the child has ended.
    boost::asio::posix::stream_descriptor descriptor;
    std::mutex mutex;
    std::optional<ExitStatus> status;
};

}  // namespace vudo_async_process::detail
