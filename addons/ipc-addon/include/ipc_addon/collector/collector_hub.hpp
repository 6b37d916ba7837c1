#pragma once
// The add-on's own hub inside the interface process, started once per process by the first
// receiver registration or render request: the hub server of the earlier packet from port 20104
// upwards (no random offset; the next port after each failed bind), and the collector client of
// type 0 (VidozTencentLiveFaceCollector, the installation's device id) that joins it through the
// in-process port bridge, on whatever port the server bound. A bridge or server that cannot be
// made is logged and nothing starts; the start is not tried again.

#include "ipc_addon/hub/ipc_packet_trait.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher.hpp"

namespace ipc_addon {

using CollectorClient = vudo_web_socket::ClientWebSocketLauncher<IpcPacketData>;

inline constexpr std::uint16_t kCollectorHubFirstPort = 20104;

struct WebSocketCollectorHub {
    // ONCE_CELL_DYNAMIC_POINTER: the collector client of the one start, or that start's failure.
    // Callers during the start wait for it; a caller on a runtime worker steps out while it does.
    static const vizuzaror_base::CrateResult<CollectorClient>& web_socket_collector_client_once();
};

}  // namespace ipc_addon
