#pragma once
// Starting further processes of this executable as members of the same installation and process
// family: the child gets this process's log and root settings, the caller's arguments, the
// process to watch and, where asked, the hub services that this process knows. The caller spawns
// the launcher's command and follows the child through a ProcessChildResult.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "crab_base/context_target_process_watching.hpp"
#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_async_process/child_pipe.hpp"
#include "vudo_async_process/process_child.hpp"
#include "vudo_async_process/process_command.hpp"

namespace vudo_async_process {

// The process-wide setting objects to pass on to a child, shared with the rest of the process:
// their values are read when `change_command` runs.
struct ProcessChildMeta {
    std::optional<std::shared_ptr<crab_base::ContextSharedElementTargetProcessWatchingIdConfig>>
        m_watching_process_id;
    std::optional<std::shared_ptr<crab_base::ContextSharedElementWebSocketServiceProcessIdConfig>>
        m_socket_server_process_id;

    // Appends "--target-watching-process-id=<id>" when the watched process is set, then
    // "--service-process-id=<services>" when the hub services are set; nothing for an empty one.
    void change_command(ProcessCommand& command) const;

    // ProcessChildMeta { m_watching_process_id: None, m_socket_server_process_id: None }.
    std::string debug_text(bool pretty) const;
};

struct ProcessLauncher {
    ProcessChildMeta m_process_child_meta;
    ProcessCommand m_command;

    // The running executable with one "--key=value" argument for each setting that children
    // inherit ("console-log", "log-directory-suffix", "log-level", "rooting-directory"), killed
    // when its handle is dropped while it runs; no meta.
    static ProcessLauncher make_default();

    // The child watches what this process watches: the process named by this process's
    // "target-watching-process-id" setting, or this process when it was started without one.
    ProcessLauncher watching_self_process() &&;
    // The child reaches the hub services that this process knows ("service-process-id").
    ProcessLauncher same_socket_server() &&;
    // The child's standard output and standard error are pipes; standard input stays inherited.
    ProcessLauncher capture_std_out_err() &&;
    // Appends the text to the command as one argument.
    ProcessLauncher extra_arg(std::string argument) &&;

    // ProcessLauncher { m_process_child_meta: ..., m_command: ... }.
    std::string debug_text(bool pretty) const;
};

// What a caller keeps of a started child.
struct ProcessChildResult {
    std::uint32_t m_child_id = 0;
    ProcessChildMeta m_child_extra;
    // The exit code once the child has ended; none when a signal ended it.
    vizuzaror_base::OneshotReceiver<std::optional<std::int32_t>> m_child_exit_code_receiver;
    std::optional<ChildInputPipe> m_std_in;
    std::optional<ChildOutputPipe> m_std_out;
    std::optional<ChildOutputPipe> m_std_err;

    // Takes the child's identifier and piped streams (the handle keeps none of them); fails when
    // the child has no identifier any more because its exit status was taken.
    static vizuzaror_base::CrateResult<ProcessChildResult> from_child_meta(
        ProcessChild& child, ProcessChildMeta meta,
        vizuzaror_base::OneshotReceiver<std::optional<std::int32_t>> exit_code_receiver);

    // ProcessChildResult { m_child_id: 123, m_child_extra: ..., ... }.
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_async_process
