#include "service_manager_online.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_proto_helpers/service_parameter_response.hpp"
#include "vudo_system_info/system_process_watcher.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_remote_address.hpp"

namespace service_keeper {

using vizuzaror_base::CrateResult;
using vudo_proto_helpers::ServiceParameterResponseMethod;
using vudo_web_socket::CommandHubJobs;
using vudo_web_socket::WebSocketLauncherServiceManager;
using Role = vudo_web_socket::TraitWebSocketSenderReceiver<WebSocketLauncherServiceManager>;

namespace {

constexpr vudo_base::EntryBody kOnlineEntry(
    "plugin_g_service_keeper_13_1_service_manager_check_self_online error: ");
constexpr std::string_view kSoleLaunchCategory = "service-manager";

}  // namespace

vizuzaror_base::Task<CrateResult<void>> service_manager_online_body(
    vudo_web_socket::SystemInfoFuture info) {
    const auto client = Role::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto online = co_await Role::check_only_target_client_type_connected(
        **client, WebSocketLauncherServiceManager::kClientType);
    if (!online) co_return std::unexpected(std::move(online).error());
    auto report = co_await std::move(info);
    if (!report) VIZ_LOG_ERROR("{}", report.error().detailed());
    auto port = co_await vudo_web_socket::TraitWebSocketRemoteAddress<
        vudo_web_socket::ProtoRemoteInfo>::client_port((*client)->m_remote_info);
    if (!port) co_return std::unexpected(std::move(port).error());
    const auto meta =
        crab_base::ContextSharedElementWebSocketServiceProcessIdConfig::meta_from_type_sync(
            WebSocketLauncherServiceManager::kClientType);
    if (!meta) co_return std::unexpected(meta.error());

    auto response = ServiceParameterResponseMethod::from_hub_listening(
        meta->m_proto_web_client_service_type, *port);
    response.service_socket_process_id = meta->m_service_process_id;
    if (report) response.system_basic_info = std::move(*report);
    VIZ_LOG_INFO("plugin_g_service_keeper_13_1_service_manager_check_self_online: {}",
                 response.debug_text_pretty());
    // One copy only, whatever the log settings: an info record of the line would repeat it on a
    // console sink.
    vizuzaror_base::BaseLogBuilder::log_message_to_console(
        "service json launched: " + ServiceParameterResponseMethod::to_json_console_line(response));
    co_return CrateResult<void>();
}

}  // namespace service_keeper

using namespace service_keeper;

std::int32_t plugin_g_service_keeper_13_1_service_manager_check_self_online() {
    return kOnlineEntry.guarded([] {
        auto info = CommandHubJobs::start_system_info_job();
        vudo_system_info::SystemProcessWatcher::kill_self_from_target_watching_process_id();
        const std::int32_t sole = plugin_r_sole_launch_10_0_keep_single(
            reinterpret_cast<const std::uint8_t*>(kSoleLaunchCategory.data()),
            kSoleLaunchCategory.size());
        if (sole != 0) VIZ_LOG_ERROR("plugin_r_sole_launch_10_0_keep_single error: {}", sole);
        auto body = CommandHubJobs::start_check_self_online_body_job(&service_manager_online_body,
                                                                     std::move(info));
        const auto ended =
            vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(std::move(body));
        return ended ? 0 : kOnlineEntry.failed(ended.error());
    });
}
