#pragma once
// The service manager's start (13_1), on the engine host's main thread: the machine report
// starts in the background, the parent-process watchdog starts, the single-instance plug-in ends
// the earlier service managers of the work root and records this one ("service-manager"), then
// the online body runs on the runtime while the thread waits for it: the service manager's hub
// and client (client type 11), the wait until the hub lists client type 11, the report, the
// hub's port and the service record become the launch answer, whose JSON text (absent members
// as null) is printed as one "service json launched: [service-json-launched]<hex>
// [/service-json-launched]" line whatever the log settings.

#include <cstdint>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"

namespace service_keeper {

// The online body: everything of 13_1 that waits for the hub, up to the printed answer.
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> service_manager_online_body(
    vudo_web_socket::SystemInfoFuture info);

}  // namespace service_keeper

extern "C" {
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_service_keeper_13_1_service_manager_check_self_online();
}
