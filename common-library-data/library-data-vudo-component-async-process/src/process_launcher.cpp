/*
 * Prepares the command that starts this program again, and packs a started child into a result.
 * The launcher's methods are chained on temporaries, each changing the launcher and moving it on.
 * Identifiers for the child are first kept in `ProcessChildMeta` and become console arguments when
 * `change_command()` is applied to a command. After the start, `from_child_meta()` takes the
 * process number and pipes out of the child handle and joins them with that data and the exit code
 * receiver.
 */
#include "vudo_async_process/process_launcher.hpp"

#include <utility>

#include "crab_base/context_shared_enum_collection.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_async_process {

namespace {

using crab_base::ContextSharedElementTargetProcessWatchingIdConfig;
using crab_base::ContextSharedElementWebSocketServiceProcessIdConfig;
using vizuzaror_base::DebugStruct;

// "Some(<the element's debug form>)" or "None".
template <class T>
std::string handle_debug_text(const std::optional<std::shared_ptr<T>>& handle, bool pretty) {
    if (!handle) return "None";
    return vizuzaror_base::DebugTuple("Some", pretty)
        .field_raw((*handle)->debug_text(pretty))
        .finish();
}

}  // namespace

void ProcessChildMeta::change_command(ProcessCommand& command) const {
    // An identifier that was not requested adds no argument. The double dereference goes through
    // the optional and then the shared pointer, so an engaged handle must not hold null.
    if (m_watching_process_id) {
        command.arg(
            ContextSharedElementTargetProcessWatchingIdConfig::to_console_argument_key_value(
                **m_watching_process_id));
    }
    if (m_socket_server_process_id) {
        command.arg(
            ContextSharedElementWebSocketServiceProcessIdConfig::to_console_argument_key_value(
                **m_socket_server_process_id));
    }
}

std::string ProcessChildMeta::debug_text(bool pretty) const {
    return DebugStruct("ProcessChildMeta", pretty)
        .field_raw("m_watching_process_id", handle_debug_text(m_watching_process_id, pretty))
        .field_raw("m_socket_server_process_id",
                   handle_debug_text(m_socket_server_process_id, pretty))
        .finish();
}

ProcessLauncher ProcessLauncher::make_default() {
    ProcessCommand command(vizuzaror_base::ConstValueDirectory::get_current_exec_path());
    // These defaults come first on the command line; arguments from `extra_arg()` follow in the
    // order of the calls.
    for (std::string& argument :
         crab_base::ContextSharedEnumCollectionMethod::default_element_argument_vector()) {
        command.arg(std::move(argument));
    }
    // Ties the child to its handle: whoever drops the `ProcessChild` kills the process, so it must
    // be kept for as long as the child should run.
    command.kill_on_drop(true);
    return ProcessLauncher{ProcessChildMeta{}, std::move(command)};
}

ProcessLauncher ProcessLauncher::watching_self_process() && {
    // Only stores the shared element; `m_command` is left as it is until `change_command()` runs.
    m_process_child_meta.m_watching_process_id =
        ContextSharedElementTargetProcessWatchingIdConfig::once_cell_element_arc_default();
    return std::move(*this);
}

ProcessLauncher ProcessLauncher::same_socket_server() && {
    m_process_child_meta.m_socket_server_process_id =
        ContextSharedElementWebSocketServiceProcessIdConfig::once_cell_element_arc_default();
    return std::move(*this);
}

ProcessLauncher ProcessLauncher::capture_std_out_err() && {
    // The streams default to other settings unless piped here, and the result then carries both
    // output pipes.
    m_command.std_out(StdioSetting::Piped).std_err(StdioSetting::Piped);
    return std::move(*this);
}

ProcessLauncher ProcessLauncher::extra_arg(std::string argument) && {
    m_command.arg(std::move(argument));
    return std::move(*this);
}

std::string ProcessLauncher::debug_text(bool pretty) const {
    return DebugStruct("ProcessLauncher", pretty)
        .field("m_process_child_meta", m_process_child_meta)
        .field("m_command", m_command)
        .finish();
}

vizuzaror_base::CrateResult<ProcessChildResult> ProcessChildResult::from_child_meta(
    ProcessChild& child, ProcessChildMeta meta,
    vizuzaror_base::OneshotReceiver<std::optional<std::int32_t>> exit_code_receiver) {
    // Must run before the child is reaped, since `id()` is empty from then on. On that error the
    // pipes have not been taken and stay with the child.
    auto id = vizuzaror_base::value_unwrap_position(child.id());
    if (!id) {
        return std::unexpected(
            VIZ_ERR("child without a process id").err_back(std::move(id).error()));
    }
    // Taking the pipes empties the child's slots, so a second result made from the same child
    // would have none. The handle itself stays with the caller, who still waits for or kills the
    // process.
    return ProcessChildResult{*id,
                              std::move(meta),
                              std::move(exit_code_receiver),
                              child.take_std_in(),
                              child.take_std_out(),
                              child.take_std_err()};
}

std::string ProcessChildResult::debug_text(bool pretty) const {
    return DebugStruct("ProcessChildResult", pretty)
        .field("m_child_id", m_child_id)
        .field("m_child_extra", m_child_extra)
        .field_raw("m_child_exit_code_receiver", "OneshotReceiver { .. }")
        .field("m_std_in", m_std_in)
        .field("m_std_out", m_std_out)
        .field("m_std_err", m_std_err)
        .finish();
}

}  // namespace vudo_async_process
