#pragma once
// The UI-browser role: a hub client of type 2 (ElectronBrowserExt) at the port of the engine's
// launch answer, which answers the UI-browser commands 10 (version), 11 (debug echo) and 12 (open
// a browser window through the interface's callback) under each request's context identifier.
// The client of the latest start answers, with the manager of that start.

#include "ipc_addon/application/autonomy_wasm_manager.hpp"
#include "ipc_addon/hub/ipc_packet_dispatch.hpp"
#include "proto_ipc_addon/command/to_electron_browser/command_to_electron_browser.msg.hpp"

namespace ipc_addon {

using CommandToElectronBrowserRequest =
    earlier::command::to_electron_browser::CommandToElectronBrowserRequest;
using CommandToElectronBrowserResponse =
    earlier::command::to_electron_browser::CommandToElectronBrowserResponse;

struct ElectronBrowserResponder {
    // Reads the launch answer's port once and starts the client there, the handler registered.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> register_connected(
        AutonomyWasmManagerRef manager);
    // Answers one UI-browser request to its sender.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> receive(
        const IpcPacketMeta& meta, const CommandToElectronBrowserRequest& request);
    // The answer to one request, Failed with the error's debug text where the command failed.
    static vizuzaror_base::Task<CommandToElectronBrowserResponse> answer(
        AutonomyWasmManagerRef manager, const CommandToElectronBrowserRequest& request);
};

}  // namespace ipc_addon
