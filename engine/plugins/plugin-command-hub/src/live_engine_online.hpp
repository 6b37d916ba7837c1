#pragma once
// The live engine's start (13_0) and the render page's online check (13_1).
//
// 13_0, on the engine host's main thread: the machine report starts in the background; the
// parent-process watchdog starts; the single-instance plug-in keeps this process the only
// "live-engine"; the runtime-installation check logs that nothing is needed; then the online
// body runs on the runtime while the thread waits for it: the engine's hub and client (client
// type 0), the wait until the hub lists the engine, the report, the hub's port and the engine's
// service record become the launch answer, which is printed as one "service launched: " line
// whatever the log settings. 13_1 starts the render page's check and leaves its promise in the
// caller's slot.

#include <cstdint>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"

namespace command_hub {

// The online body: everything of 13_0 that waits for the hub, up to the printed answer.
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
plugin_n_command_hub_13_0_live_engine_check_self_online(vudo_web_socket::SystemInfoFuture info);

}  // namespace command_hub

extern "C" {
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_command_hub_13_0_live_engine_check_self_online();
// `handle`: the caller's std::optional<vudo_web_socket::OnlinePromise>.
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future(void* handle);
}
