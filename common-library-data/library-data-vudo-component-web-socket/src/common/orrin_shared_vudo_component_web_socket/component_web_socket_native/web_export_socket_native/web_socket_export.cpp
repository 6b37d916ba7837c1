#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_export.hpp"

#include <algorithm>
#include <cmath>

#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/files/crate_random.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/server_connection.hpp"

namespace vudo_web_socket {

using vizuzaror_base::CrateResult;

HubConnectionSettings HubConnectionSettings::from_settings() {
    const auto limits = ContextSharedWebSocketHubLimits::once_cell_element_arc_default();
    const auto origins = ContextSharedWebSocketAllowedOrigins::once_cell_element_arc_default();
    return HubConnectionSettings{
        ServerHandshakeSettings{origins->m_origins, std::chrono::seconds(limits->m_handshake_sec)},
        std::chrono::seconds(limits->m_drain_sec)};
}

std::uint16_t WebSocketInfoNativeServer::start_port_from_random(double random) {
    const double x = std::clamp(std::floor(random * 8192.0), 0.0, 65535.0);
    return static_cast<std::uint16_t>(20104 + static_cast<std::uint32_t>(x));
}

vizuzaror_base::Task<void> WebSocketInfoNativeServer::set_proto_client_type(
    std::int32_t client_type) {
    co_await crab_base::ContextSharedElementWebSocketServiceProcessIdConfig::save_meta(
        crab_base::WebSocketClientServiceMeta{client_type,
                                              vizuzaror_base::CrossedProcess::process_id()});
}

CrateResult<std::uint64_t> WebSocketInfoNativeServer::start_server_at(std::uint16_t start_port,
                                                                      std::int32_t client_type,
                                                                      ConnectionHandler handler) {
    const auto bridge = vudo_proto_helpers::WebSocketPortBridge::from_port(start_port);
    const std::uint64_t pointer =
        vudo_proto_helpers::WebSocketPortBridgeArc::into_dynamic_pointer(bridge);
    VIZ_LOG_DEBUG("web_socket_collector_server_dynamic_port bind_loop_closure");
    auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
        ServerWebSocket::bind_loop_closure(pointer, client_type, std::move(handler)));
    if (!spawned) return std::unexpected(std::move(spawned.error()));
    auto stored = vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(
            [](std::int32_t type) -> vizuzaror_base::Task<CrateResult<void>> {
                co_await set_proto_client_type(type);
                co_return CrateResult<void>{};
            }(client_type)));
    if (!stored) return std::unexpected(std::move(stored.error()));
    return pointer;
}

CrateResult<std::uint64_t> WebSocketInfoNativeServer::web_socket_collector_server_dynamic_port(
    std::int32_t remote_type, std::int32_t client_type) {
    VIZ_LOG_DEBUG("hub of client type {} for remote type {}", client_type, remote_type);
    return start_server_at(
        start_port_from_random(vizuzaror_base::CrateRandom::random_f64()), client_type,
        server_connection_handler<ProtoPacketData>(HubConnectionSettings::from_settings()));
}

}  // namespace vudo_web_socket
