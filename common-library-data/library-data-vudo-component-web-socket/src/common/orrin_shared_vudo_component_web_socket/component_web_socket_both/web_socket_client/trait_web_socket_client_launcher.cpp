#include "vudo_web_socket/component_web_socket_both/web_socket_client/trait_web_socket_client_launcher.hpp"

#include "radeviva_base/web_socket_config.hpp"
#include "vizuzaror_base/files/platform_env.hpp"

namespace vudo_web_socket {

std::string TraitWebSocketClientLauncher::client_id() {
    return radeviva_base::WebSocketConfig::web_socket_device_id() + "-" +
           std::to_string(vizuzaror_base::CrossedProcess::process_id());
}

vizuzaror_base::Task<ClientWebSocketLauncher<ProtoPacketData>>
TraitWebSocketClientLauncher::get_web_socket_client_launcher(std::int32_t client_type,
                                                             ProtoRemoteInfo remote) {
    ProtoClientInfo client;
    client.client_type = client_type;
    client.client_id = client_id();
    co_return co_await ClientWebSocketLauncher<ProtoPacketData>::once_ref_cell_web_client_socket(
        std::move(client), std::move(remote));
}

}  // namespace vudo_web_socket
