#pragma once
// Starting a hub: one call picks a random start port between 20104 and 28295, makes the port
// bridge, starts the server task and records this process as the service process of the client
// type. It returns the bridge's handle (the DynamicListeningPort value) before the first bind.

#include <cstdint>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_server.hpp"

namespace vudo_web_socket {

struct WebSocketInfoNativeServer {
    // The start port for a random value in [0, 1).
    static std::uint16_t start_port_from_random(double random);
    // A hub of ProtoPacketData packets; the remote type is recorded only, the hub binds 127.0.0.1.
    static vizuzaror_base::CrateResult<std::uint64_t> web_socket_collector_server_dynamic_port(
        std::int32_t remote_type, std::int32_t client_type);
    // The same from a given start port and for any packet type's connection handler.
    static vizuzaror_base::CrateResult<std::uint64_t> start_server_at(std::uint16_t start_port,
                                                                      std::int32_t client_type,
                                                                      ConnectionHandler handler);
    static vizuzaror_base::Task<void> set_proto_client_type(std::int32_t client_type);
};

}  // namespace vudo_web_socket
