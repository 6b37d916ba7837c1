#pragma once
// What every role's launcher type gets on top of its constants: its record from port data, the
// start of its hub (hosting types only), and its client launcher.

#include <utility>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/crate_error.hpp"
#include "vudo_web_socket/component_logic_web_socket_both/web_socket_launchers.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/trait_web_socket_client_launcher.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_export.hpp"

namespace vudo_web_socket {

template <class Launcher>
struct TraitWebSocketSenderReceiver {
    // A default address (remote type 1) with the given port data, and the type's client type.
    static Launcher once_create(ListeningPortInfo port) {
        Launcher launcher;
        launcher.m_remote_info.port_listening_data_info = std::move(port);
        launcher.m_client_type = Launcher::kClientType;
        return launcher;
    }

    // Starts the type's hub; the port data of its bridge (DynamicListeningPort).
    static vizuzaror_base::CrateResult<ListeningPortInfo> once_server_port_seed() requires(
        Launcher::kHubRemoteType.has_value()) {
        auto pointer = WebSocketInfoNativeServer::web_socket_collector_server_dynamic_port(
            *Launcher::kHubRemoteType, Launcher::kClientType);
        if (!pointer) return std::unexpected(std::move(pointer.error()));
        ListeningPortInfo port;
        port.port_info_either_data_enum =
            ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
                listening_port_info::port_info_either_data_enum::DynamicListeningPort{*pointer};
        return port;
    }

    // The record is taken by value: the task may run after the caller's copy is gone.
    static vizuzaror_base::Task<ClientWebSocketLauncher<ProtoPacketData>> get_client_launcher(
        Launcher launcher) {
        ProtoRemoteInfo remote = launcher.m_remote_info;
        co_return co_await TraitWebSocketClientLauncher::get_web_socket_client_launcher(
            launcher.m_client_type, std::move(remote));
    }
};

}  // namespace vudo_web_socket
