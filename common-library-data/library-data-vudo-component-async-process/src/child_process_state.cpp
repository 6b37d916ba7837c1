#include "child_process_state.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "child_wait.hpp"

namespace vudo_async_process::detail {

namespace {

vizuzaror_base::Task<void> reap_in_background(std::shared_ptr<ChildProcessState> orphan) {
    (void)co_await wait_for_exit(orphan);
}

}  // namespace

std::expected<std::optional<ExitStatus>, vizuzaror_base::IoError> ChildProcessState::try_reap() {
    std::lock_guard lock(mutex);
    if (status) return status;
    siginfo_t info{};
    while (::waitid(P_PIDFD, static_cast<id_t>(descriptor.native_handle()), &info,
                    WEXITED | WNOHANG) != 0) {
        if (errno != EINTR) return std::unexpected(vizuzaror_base::IoError::last_os_error());
    }
    if (info.si_pid == 0) return std::nullopt;
    status = info.si_code == CLD_EXITED ? ExitStatus::exited(info.si_status)
                                        : ExitStatus::signaled(info.si_status);
    return status;
}

bool ChildProcessState::reaped() {
    std::lock_guard lock(mutex);
    return status.has_value();
}

ChildProcessState::~ChildProcessState() {
    auto now = try_reap();
    if (!now || *now) return;
    // Nobody waits any more: a new state takes the descriptor over and a task reaps the child
    // once it ends.
    const int pidfd = descriptor.release();
    auto orphan = std::make_shared<ChildProcessState>(runtime, pid, pidfd);
    (void)runtime.spawn(reap_in_background(std::move(orphan)));
}

}  // namespace vudo_async_process::detail
