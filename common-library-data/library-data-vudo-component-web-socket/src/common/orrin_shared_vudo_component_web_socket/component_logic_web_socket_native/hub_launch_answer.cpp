#include "vudo_web_socket/component_logic_web_socket_native/hub_launch_answer.hpp"

#include <utility>

#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_proto_helpers/service_parameter_response.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_remote_address.hpp"

namespace vudo_web_socket {

template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<HubLaunchAnswer>> hub_launch_answer(
    SystemInfoFuture info) {
    using Role = TraitWebSocketSenderReceiver<Launcher>;
    const auto client = Role::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto online =
        co_await Role::check_only_target_client_type_connected(**client, Launcher::kClientType);
    if (!online) co_return std::unexpected(std::move(online).error());
    auto report = co_await std::move(info);
    if (!report) VIZ_LOG_ERROR("system info error: {}", report.error().detailed());
    auto port = co_await TraitWebSocketRemoteAddress<ProtoRemoteInfo>::client_port(
        (*client)->m_remote_info);
    if (!port) co_return std::unexpected(std::move(port).error());
    const auto meta =
        crab_base::ContextSharedElementWebSocketServiceProcessIdConfig::meta_from_type_sync(
            Launcher::kClientType);
    if (!meta) co_return std::unexpected(meta.error());
    HubLaunchAnswer answer;
    answer.m_online = *std::move(online);
    answer.m_response = vudo_proto_helpers::ServiceParameterResponseMethod::from_hub_listening(
        meta->m_proto_web_client_service_type, *port);
    answer.m_response.service_socket_process_id = meta->m_service_process_id;
    if (report) answer.m_response.system_basic_info = *std::move(report);
    co_return answer;
}

template vizuzaror_base::Task<vizuzaror_base::CrateResult<HubLaunchAnswer>>
hub_launch_answer<WebSocketLauncherEngineLive>(SystemInfoFuture info);
template vizuzaror_base::Task<vizuzaror_base::CrateResult<HubLaunchAnswer>>
hub_launch_answer<WebSocketLauncherServiceManager>(SystemInfoFuture info);

}  // namespace vudo_web_socket
