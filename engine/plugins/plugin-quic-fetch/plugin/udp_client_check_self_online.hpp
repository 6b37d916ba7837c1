#pragma once
// The downloader's start (13_2), on the engine host's main thread: the parent-process watchdog
// starts as a task of this library's runtime (nobody waits for it; it ends the process when the
// watched process goes), then the thread waits while the role's hub client (client type 12) is
// brought up and the hub is asked, at most six times, whether client type 12 is online. It
// returns once the check is over; the watchdog and the hub client's connect loop run on, so the
// downloader may still come online after a failed check.

#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" {
// 0 when the hub listed client type 12; -1 otherwise (logged).
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_quic_fetch_13_2_udp_client_check_self_online();
}
