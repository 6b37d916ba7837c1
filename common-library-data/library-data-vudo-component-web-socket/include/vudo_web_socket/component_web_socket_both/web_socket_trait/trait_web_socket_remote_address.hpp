#pragma once
// Where a hub client finds its hub: the port from the address's port source (a fixed port, the
// port bridge of a hub in this process, or the port file of a hub in another process), the bare
// address "ws://127.0.0.1:<port>", and the check made after each handshake. Every call resolves
// the port afresh, so a hub that has bound again elsewhere is found at the next attempt.

#include <cstdint>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"

namespace vudo_web_socket {

template <class Remote>
struct TraitWebSocketRemoteAddress;

template <>
struct TraitWebSocketRemoteAddress<ProtoRemoteInfo> {
    // A fixed port at once (its low 16 bits); a port file read once, without waiting; a port
    // bridge's current port, waiting without a time limit while the hub has not bound yet.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::uint16_t>> client_port(
        ProtoRemoteInfo remote);
    // "ws://127.0.0.1:" and the port; remote types 2 and 3 use the hosts of the
    // "web-socket-remote-hosts" setting (type 2 only at its configured port) and fail without.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>> wss_url(
        ProtoRemoteInfo remote);
    // With info records on, logs the port of the connection just made.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> on_success_connected(
        ProtoRemoteInfo remote);
};

}  // namespace vudo_web_socket
