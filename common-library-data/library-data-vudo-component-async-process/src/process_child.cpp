/*
 * Holds the parent's handle to a started child: shared process state, the kill-on-drop flag and
 * the pipe ends not yet taken. Waiting and reaping go through the shared state, so a wait begun
 * here keeps its own reference to it. Destruction and move assignment both pass through
 * `release()`, which may send a kill but never waits for the exit.
 */
#include "vudo_async_process/process_child.hpp"

#include <signal.h>

#include <cerrno>
#include <utility>

#include "child_process_state.hpp"
#include "child_wait.hpp"
#include "pidfd.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_async_process {

using vizuzaror_base::IoError;

ProcessChild::ProcessChild(std::shared_ptr<detail::ChildProcessState> state, bool kill_on_drop,
                           std::optional<ChildInputPipe> std_in,
                           std::optional<ChildOutputPipe> std_out,
                           std::optional<ChildOutputPipe> std_err)
    : state_(std::move(state)),
      kill_on_drop_(kill_on_drop),
      std_in_(std::move(std_in)),
      std_out_(std::move(std_out)),
      std_err_(std::move(std_err)) {}

ProcessChild& ProcessChild::operator=(ProcessChild&& other) noexcept {
    if (this != &other) {
        // The child held so far is let go first, by its own kill-on-drop flag, before that flag is
        // overwritten. Moving `state_` then leaves `other` without a state, so its destructor
        // kills nothing.
        release();
        state_ = std::move(other.state_);
        kill_on_drop_ = other.kill_on_drop_;
        std_in_ = std::move(other.std_in_);
        std_out_ = std::move(other.std_out_);
        std_err_ = std::move(other.std_err_);
    }
    return *this;
}

ProcessChild::~ProcessChild() { release(); }

void ProcessChild::release() {
    // The result is dropped because a destructor has nobody to report it to.
    if (state_ && kill_on_drop_) (void)start_kill();
    state_.reset();
}

namespace {

template <class T>
std::optional<T> take_out(std::optional<T>& slot) {
    // A plain move would leave the slot engaged with an emptied pipe; the exchange makes a second
    // take return nothing.
    return std::exchange(slot, std::nullopt);
}

}  // namespace

std::optional<ChildInputPipe> ProcessChild::take_std_in() { return take_out(std_in_); }
std::optional<ChildOutputPipe> ProcessChild::take_std_out() { return take_out(std_out_); }
std::optional<ChildOutputPipe> ProcessChild::take_std_err() { return take_out(std_err_); }

std::optional<std::uint32_t> ProcessChild::id() const {
    // Once the child is reaped the system may give its number to another process, so it is no
    // longer handed out.
    if (!state_ || state_->reaped()) return std::nullopt;
    return static_cast<std::uint32_t>(state_->pid);
}

vizuzaror_base::Task<std::expected<ExitStatus, IoError>> ProcessChild::wait() const {
    return detail::wait_for_exit(state_);
}

std::expected<std::optional<ExitStatus>, IoError> ProcessChild::try_wait() const {
    return state_->try_reap();
}

std::expected<void, IoError> ProcessChild::start_kill() const {
    // A child that was reaped has no process left to signal.
    std::lock_guard lock(state_->mutex);
    if (state_->status) return {};
    // ESRCH means that the process has already ended, which counts as success.
    if (::pidfd_send_signal(state_->descriptor.native_handle(), SIGKILL, nullptr, 0) != 0 &&
        errno != ESRCH) {
        return std::unexpected(IoError::last_os_error());
    }
    return {};
}

std::string ProcessChild::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ProcessChild", pretty)
        .field("id", id())
        .field("kill_on_drop", kill_on_drop_)
        .field("std_in", std_in_)
        .field("std_out", std_out_)
        .field("std_err", std_err_)
        .finish();
}

}  // namespace vudo_async_process
