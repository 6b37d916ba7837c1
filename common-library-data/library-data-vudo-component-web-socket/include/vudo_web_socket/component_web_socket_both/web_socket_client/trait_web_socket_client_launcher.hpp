#pragma once
// A role's client launcher from its client type and hub address: the identity is the client type
// and this process's client identifier, the installation's device identifier, "-" and the
// decimal process identifier, so two processes of one machine are two devices on the hub.

#include <cstdint>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher.hpp"

namespace vudo_web_socket {

struct TraitWebSocketClientLauncher {
    static std::string client_id();
    static vizuzaror_base::Task<ClientWebSocketLauncher<ProtoPacketData>>
    get_web_socket_client_launcher(std::int32_t client_type, ProtoRemoteInfo remote);
};

}  // namespace vudo_web_socket
