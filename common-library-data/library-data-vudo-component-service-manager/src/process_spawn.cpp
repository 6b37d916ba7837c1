#include "vudo_service_manager/process_spawn.hpp"

#include <optional>
#include <string>
#include <utility>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace vudo_service_manager {

namespace {

using vizuzaror_base::BoxFuture;
using vizuzaror_base::CrateResult;
using vudo_async_process::ProcessChild;
using ExitCodeSender = vizuzaror_base::OneshotSender<std::optional<std::int32_t>>;

std::string exit_code_text(const std::optional<std::int32_t>& code) {
    return code ? "Some(" + std::to_string(*code) + ")" : "None";
}

// Waits for the exit, hands the code on and always runs the completion; the first error is the
// task's, which the task center records once when the task ends. The child is released last.
vizuzaror_base::Task<CrateResult<void>> follow_child(ProcessChild child,
                                                     BoxFuture<CrateResult<void>> completion,
                                                     ExitCodeSender exit_code) {
    CrateResult<void> outcome;
    auto status = co_await child.wait();
    if (!status) {
        outcome = std::unexpected(VIZ_ERR("child wait error: " + status.error().debug_text(true)));
    } else if (auto sent = exit_code.send(status->code()); !sent) {
        outcome = std::unexpected(VIZ_ERR("code send error: " + exit_code_text(sent.error())));
    }
    (void)co_await std::move(completion);
    co_return outcome;
}

}  // namespace

CrateResult<vudo_async_process::ProcessChildResult> spawn_process(
    vudo_async_process::ProcessLauncher launcher, BoxFuture<CrateResult<void>> completion) {
    launcher.m_process_child_meta.change_command(launcher.m_command);
    auto child = launcher.m_command.spawn();
    if (!child)
        return std::unexpected(
            VIZ_ERR("child process spawn error: " + child.error().debug_text(true)));
    auto [sender, receiver] = vizuzaror_base::oneshot_channel<std::optional<std::int32_t>>();
    auto result = vudo_async_process::ProcessChildResult::from_child_meta(
        *child, launcher.m_process_child_meta, std::move(receiver));
    if (!result) return result;
    // Spawned without the spawn bridge's logging wrapper, whose record of the task's error the
    // task center would repeat. Not started: the task's future, and the child in it, are
    // dropped, which kills the child.
    auto started = vizuzaror_future_running::ConstRunTimeNative::spawn_future_result(
        vizuzaror_base::box_future(
            follow_child(*std::move(child), std::move(completion), std::move(sender))));
    if (!started) {
        vizuzaror_base::BaseLogBuilder::log_message_both_file_console(
            "spawn_future_result error: " + started.error().detailed());
        return std::unexpected(std::move(started).error());
    }
    return result;
}

}  // namespace vudo_service_manager
