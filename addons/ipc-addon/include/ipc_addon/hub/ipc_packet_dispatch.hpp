#pragma once
// The add-on's one handler of the earlier packets that its hub clients receive. The hub library
// offers every packet of a packet type to every handler of the process, whichever of the
// add-on's clients received it, so a single handler classifies each packet by its envelope
// alternative and hands it to the role that serves that alternative.

#include <string>

#include "ipc_addon/hub/ipc_packet_trait.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/distributed_client.hpp"

namespace ipc_addon {

using IpcReceivedPacket = vudo_web_socket::DataStreamPacketClientSideOf<IpcPacketData>;

struct IpcPacketDispatch {
    // Appends the handler to the process's handler list unless it is there: every connection of
    // the add-on's clients, reconnections included, then offers it each packet.
    static vizuzaror_base::Task<void> ensure_registered();
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> dispatch(
        IpcReceivedPacket packet);
};

// Queues the envelope through the client to the sender of the packet of `meta`, under its
// context identifier and in its code.
vizuzaror_base::CrateResult<void> reply_to_sender(
    const vudo_web_socket::ClientWebSocketLauncher<IpcPacketData>& client,
    const IpcPacketMeta& meta, IpcCommandDataToTarget envelope);

// The debug text of a packet's sender part.
std::string meta_debug_text(const IpcPacketMeta& meta);

}  // namespace ipc_addon
