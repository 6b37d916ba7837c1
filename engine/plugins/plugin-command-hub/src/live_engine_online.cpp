#include "live_engine_online.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "crab_base/const_value_enum_arch_os_env.hpp"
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

namespace command_hub {

using vizuzaror_base::CrateResult;
using vudo_proto_helpers::ServiceParameterResponseMethod;
using vudo_web_socket::CommandHubJobs;
using vudo_web_socket::WebSocketLauncherEngineLive;
using Engine = vudo_web_socket::TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;

namespace {

constexpr vudo_base::EntryBody kOnlineEntry(
    "plugin_g_command_hub_13_0_live_engine_check_self_online error: ");
constexpr std::string_view kSoleLaunchCategory = "live-engine";

// This platform installs no runtime: the check only says so, naming the compiled target.
CrateResult<void> vc_install_manager() {
    const auto target = crab_base::ConstValueEnumArchOsEnv::get_compiled_target_enum();
    if (!target) return std::unexpected(target.error());
    return std::unexpected(VIZ_ERR("no need install: " + std::string(target->to_target_string())));
}

}  // namespace

vizuzaror_base::Task<CrateResult<void>> plugin_n_command_hub_13_0_live_engine_check_self_online(
    vudo_web_socket::SystemInfoFuture info) {
    const auto client = Engine::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto online = co_await Engine::check_only_target_client_type_connected(
        **client, WebSocketLauncherEngineLive::kClientType);
    if (!online) co_return std::unexpected(std::move(online).error());
    auto report = co_await std::move(info);
    if (!report) VIZ_LOG_ERROR("system info error: {}", report.error().detailed());
    auto port = co_await vudo_web_socket::TraitWebSocketRemoteAddress<
        vudo_web_socket::ProtoRemoteInfo>::client_port((*client)->m_remote_info);
    if (!port) co_return std::unexpected(std::move(port).error());
    const auto meta =
        crab_base::ContextSharedElementWebSocketServiceProcessIdConfig::meta_from_type_sync(
            WebSocketLauncherEngineLive::kClientType);
    if (!meta) co_return std::unexpected(meta.error());

    auto response = ServiceParameterResponseMethod::from_hub_listening(
        meta->m_proto_web_client_service_type, *port);
    response.service_socket_process_id = meta->m_service_process_id;
    if (report) response.system_basic_info = std::move(*report);
    VIZ_LOG_INFO("online info:\n{}\n{}", online->debug_render(true), response.debug_text_pretty());
    const std::string line =
        "service launched: " + ServiceParameterResponseMethod::to_proto_console_line(response);
    // One copy only: an info record of the line would repeat it on a console sink.
    vizuzaror_base::BaseLogBuilder::log_message_to_console(line);
    co_return CrateResult<void>();
}

}  // namespace command_hub

using namespace command_hub;

std::int32_t plugin_g_command_hub_13_0_live_engine_check_self_online() {
    return kOnlineEntry.guarded([] {
        auto info = CommandHubJobs::start_system_info_job();
        vudo_system_info::SystemProcessWatcher::kill_self_from_target_watching_process_id();
        const std::int32_t sole = plugin_r_sole_launch_10_0_keep_single(
            reinterpret_cast<const std::uint8_t*>(kSoleLaunchCategory.data()),
            kSoleLaunchCategory.size());
        if (sole != 0) VIZ_LOG_ERROR("plugin_r_sole_launch_10_0_keep_single error: {}", sole);
        if (auto installed = vc_install_manager(); !installed)
            VIZ_LOG_ERROR("vc_install_manager error: {}", installed.error().detailed());
        auto body = CommandHubJobs::start_check_self_online_body_job(
            &plugin_n_command_hub_13_0_live_engine_check_self_online, std::move(info));
        const auto ended =
            vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(std::move(body));
        return ended ? 0 : kOnlineEntry.failed(ended.error());
    });
}

std::int32_t plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future(
    void* handle) {
    static constexpr vudo_base::EntryBody entry(
        "plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future error: ");
    return entry.guarded([handle] {
        if (!handle) return entry.failed_null("handle");
        auto* slot = static_cast<std::optional<vudo_web_socket::OnlinePromise>*>(handle);
        slot->reset();
        slot->emplace(CommandHubJobs::start_render_page_online_check_job());
        return 0;
    });
}
