#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_remote_address.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace vudo_web_socket {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
namespace port_source = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
    listening_port_info::port_info_either_data_enum;

Task<CrateResult<std::uint16_t>> TraitWebSocketRemoteAddress<ProtoRemoteInfo>::client_port(
    ProtoRemoteInfo remote) {
    const auto& source = remote.port_listening_data_info.port_info_either_data_enum;
    if (!source)
        co_return std::unexpected(vizuzaror_base::option_empty_error(
            "Option<PortInfoEitherDataEnum>", std::source_location::current()));
    if (const auto* fixed = std::get_if<port_source::StaticListeningPort>(&*source))
        co_return static_cast<std::uint16_t>(fixed->value & 0xffffu);
    if (const auto* file = std::get_if<port_source::ListeningPortFilePath>(&*source))
        co_return vudo_proto_helpers::WebSocketPortBridge::read_port_from_file(
            file->value.business_web_client_service_type);
    const auto& dynamic = std::get<port_source::DynamicListeningPort>(*source);
    auto bridge = vudo_proto_helpers::WebSocketPortBridgeArc::from_dynamic_pointer(dynamic.value);
    if (!bridge) co_return std::unexpected(std::move(bridge.error()));
    co_return co_await bridge->get_service_listening_port();
}

Task<CrateResult<std::string>> TraitWebSocketRemoteAddress<ProtoRemoteInfo>::wss_url(
    ProtoRemoteInfo remote) {
    const std::int32_t type =
        remote.remote_type == 2 || remote.remote_type == 3 ? remote.remote_type : 1;
    auto port = co_await client_port(std::move(remote));
    if (!port) co_return std::unexpected(std::move(port.error()));
    if (type != 1) {
        const auto hosts = ContextSharedWebSocketRemoteHosts::once_cell_element_arc_default();
        const std::string& host = type == 2 ? hosts->m_through_host : hosts->m_verez_host;
        if (host.empty())
            co_return std::unexpected(VIZ_ERR("remote host not configured for remote type " +
                                              std::to_string(type) +
                                              ", port: " + std::to_string(*port)));
        if (type == 2 && *port != hosts->m_through_port)
            co_return std::unexpected(VIZ_ERR("port different: " + std::to_string(*port) +
                                              " != " + std::to_string(hosts->m_through_port)));
        co_return "ws://" + host + ":" + std::to_string(*port);
    }
    co_return "ws://127.0.0.1:" + std::to_string(*port);
}

Task<CrateResult<void>> TraitWebSocketRemoteAddress<ProtoRemoteInfo>::on_success_connected(
    ProtoRemoteInfo remote) {
    if (!vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Info,
                                          vizuzaror_base::LogFacade::max_level()))
        co_return CrateResult<void>{};
    auto port = co_await client_port(std::move(remote));
    if (!port) co_return std::unexpected(std::move(port.error()));
    VIZ_LOG_INFO("on_success_connected, client launch port: {}", *port);
    co_return CrateResult<void>{};
}

}  // namespace vudo_web_socket
