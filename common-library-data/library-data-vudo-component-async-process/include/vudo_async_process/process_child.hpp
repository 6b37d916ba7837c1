#pragma once
// A started child process: its identifier, its piped standard streams and its exit, observed
// through the child's own process file descriptor on the runtime of the library that started it.
// Dropping the handle kills a child that still runs when the command asked for kill-on-drop; a
// child that nobody waits for any more is reaped in the background, so none is left a zombie.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vudo_async_process/child_pipe.hpp"
#include "vudo_async_process/exit_status.hpp"

namespace vudo_async_process {

namespace detail {
struct ChildProcessState;
}

class ProcessChild {
  public:
    ProcessChild(std::shared_ptr<detail::ChildProcessState> state, bool kill_on_drop,
                 std::optional<ChildInputPipe> std_in, std::optional<ChildOutputPipe> std_out,
                 std::optional<ChildOutputPipe> std_err);
    ProcessChild(ProcessChild&&) noexcept = default;
    ProcessChild& operator=(ProcessChild&&) noexcept;
    ProcessChild(const ProcessChild&) = delete;
    ProcessChild& operator=(const ProcessChild&) = delete;
    ~ProcessChild();

    // The child's process identifier; none once its exit status has been taken.
    std::optional<std::uint32_t> id() const;

    // The child's exit status once it has ended (at once when it had ended before).
    vizuzaror_base::Task<std::expected<ExitStatus, vizuzaror_base::IoError>> wait() const;
    // The exit status when the child has ended, none while it runs.
    std::expected<std::optional<ExitStatus>, vizuzaror_base::IoError> try_wait() const;
    // Sends SIGKILL to a child that has not been reaped; nothing after its exit was taken.
    std::expected<void, vizuzaror_base::IoError> start_kill() const;

    // The piped streams, each taken out once (the handle keeps none afterwards).
    std::optional<ChildInputPipe> take_std_in();
    std::optional<ChildOutputPipe> take_std_out();
    std::optional<ChildOutputPipe> take_std_err();

    // "ProcessChild { id: Some(123), kill_on_drop: true, std_in: None, ... }".
    std::string debug_text(bool pretty) const;

  private:
    void release();

    std::shared_ptr<detail::ChildProcessState> state_;
    bool kill_on_drop_;
    std::optional<ChildInputPipe> std_in_;
    std::optional<ChildOutputPipe> std_out_;
    std::optional<ChildOutputPipe> std_err_;
};

}  // namespace vudo_async_process
