#pragma once
// The UI-browser role's state, one per set-up call: the interface's open-browser callback and the
// engine's launch answer, behind an asynchronous read-write lock and shared by the handle, the
// client task and the request handlers.

#include <cstdint>
#include <memory>
#include <string_view>

#include "ipc_addon/messages/ipc_messages.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

// callback(json pointer, json length, suffix pointer, suffix length) -> 0 when the window opened.
using OpenBrowserCallback = std::int32_t (*)(const std::uint8_t*, std::uint64_t,
                                             const std::uint8_t*, std::uint64_t);

struct AutonomyWasmClosureOpenBrowser {
    OpenBrowserCallback m_callback = nullptr;

    // Calls the callback and logs the call with its result; a non-zero result fails with the
    // same text.
    vizuzaror_base::CrateResult<void> open(std::string_view json, std::string_view suffix) const;
};

struct AutonomyWasmManager {
    // Set when the manager is made; read under the manager's lock.
    std::shared_ptr<const AutonomyWasmClosureOpenBrowser> m_open_browser_closure;
    IpcServiceParameterResponse m_service_response;
};

// The manager behind its lock, shared.
using AutonomyWasmManagerRef = std::shared_ptr<vizuzaror_base::AsyncRwLock<AutonomyWasmManager>>;

// What a manager handle holds.
struct AutonomyWasmManagerHandle {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::application::autonomy_wasm_manager::AutonomyWasmManagerHandle";
    AutonomyWasmManagerRef m_manager;
};

}  // namespace ipc_addon
