#include "ipc_addon/collector/collector_hub.hpp"

#include <mutex>

#include "ipc_addon/hub/ipc_packet_dispatch.hpp"
#include "radeviva_base/web_socket_config.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_data_stream.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/server_connection.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_export.hpp"

namespace ipc_addon {

namespace {

namespace port_info =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::listening_port_info;

// The collector client on the bridge's port: its launcher, the add-on's packet handler, and its
// reconnecting loop.
vizuzaror_base::Task<vizuzaror_base::CrateResult<CollectorClient>> join_own_hub(
    std::uint64_t bridge_pointer) {
    IpcClientInfo client;
    client.client_type = kVidozTencentLiveFaceCollector;
    client.client_id = radeviva_base::WebSocketConfig::web_socket_device_id();
    IpcRemoteInfo remote;
    remote.port_listening_data_info.port_info_either_data_enum =
        port_info::port_info_either_data_enum::DynamicListeningPort{bridge_pointer};
    CollectorClient launcher = co_await CollectorClient::once_ref_cell_web_client_socket(
        std::move(client), std::move(remote));
    co_await IpcPacketDispatch::ensure_registered();
    auto connected = co_await launcher.connected();
    if (!connected) co_return std::unexpected(std::move(connected.error()));
    co_return launcher;
}

vizuzaror_base::CrateResult<CollectorClient> start_own_hub() {
    VIZ_LOG_DEBUG("web_socket_vidoz_client_once_inner bind_loop_closure");
    auto bridge = vudo_web_socket::WebSocketInfoNativeServer::start_server_at(
        kCollectorHubFirstPort, kVidozTencentLiveFaceCollector,
        vudo_web_socket::server_connection_handler<IpcPacketData>(
            vudo_web_socket::HubConnectionSettings::from_settings()));
    if (!bridge) return std::unexpected(std::move(bridge.error()));
    return vudo_base::block_on_task(join_own_hub(*bridge));
}

}  // namespace

const vizuzaror_base::CrateResult<CollectorClient>&
WebSocketCollectorHub::web_socket_collector_client_once() {
    static std::once_flag once;
    // Never destroyed: the hub serves until the process ends.
    static vizuzaror_base::CrateResult<CollectorClient>* started = nullptr;
    std::call_once(once, [] {
        started = new vizuzaror_base::CrateResult<CollectorClient>(start_own_hub());
        if (!*started) VIZ_LOG_ERROR("{}", started->error().detailed());
    });
    return *started;
}

}  // namespace ipc_addon
