#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/context_private_element.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_system_info/system_process_watcher.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_remote_address.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace vudo_web_socket {

using vizuzaror_base::BoxFuture;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vizuzaror_future_running::CrossedAsyncSleep;
using vizuzaror_future_running::CrossedDuration;
using vizuzaror_future_running::TaskOptimization;

namespace {

using Engine = TraitWebSocketSenderReceiver<WebSocketLauncherEngineLive>;
using Page = TraitWebSocketSenderReceiver<WebSocketLauncherRenderWebPage>;

// The record target of the render page's online line: the entry that starts the check.
constexpr std::string_view kRenderPageEntryTarget = "plugin_command_hub::command_hub_entries";
// The packet encoding of the live engine's requests: protocol buffers.
constexpr std::int32_t kProtoPacketCode = 2;

template <class T>
vizuzaror_base::ContextPassedFuture<T> promised(BoxFuture<CrateResult<T>> future) {
    return vizuzaror_base::ContextPassedFuture<T>::from_future(
        std::move(future), vizuzaror_base::ContextPrivateElement::once_cell_default_private());
}

}  // namespace

SystemInfoFuture CommandHubJobs::start_system_info_job() {
    return TaskOptimization::spawn_and_wait(
        vudo_system_info::SystemGeneratorWrapper::generate_proto_system_info_entry());
}

BoxFuture<CrateResult<void>> CommandHubJobs::start_check_self_online_body_job(
    OnlineBody body, SystemInfoFuture info) {
    return TaskOptimization::spawn_and_wait(body(std::move(info)));
}

SystemInfoFuture CommandHubJobs::start_hosting_role(std::string_view single_instance_category) {
    auto info = start_system_info_job();
    vudo_system_info::SystemProcessWatcher::kill_self_from_target_watching_process_id();
    const std::int32_t sole = plugin_r_sole_launch_10_0_keep_single(
        reinterpret_cast<const std::uint8_t*>(single_instance_category.data()),
        single_instance_category.size());
    if (sole != 0) VIZ_LOG_ERROR("plugin_r_sole_launch_10_0_keep_single error: {}", sole);
    return info;
}

CrateResult<void> CommandHubJobs::run_check_self_online_body(OnlineBody body,
                                                             SystemInfoFuture info) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        start_check_self_online_body_job(std::move(body), std::move(info)));
}

Task<CrateResult<LiveEngineResponse>> CommandHubJobs::live_engine_request_within_deadline(
    LiveEngineRequest request, std::int32_t target_client_type) {
    const auto client = Engine::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    const auto deadline = ContextSharedWebSocketRequestDeadlineSec::once_cell_element_arc_default();
    // On expiry the request's task is dropped, and its guard takes the pending entry out.
    auto exchange = Engine::request_to_client_type_for_wrapped_response<LiveEngineResponse>(
        **client, std::move(request), kProtoPacketCode, target_client_type);
    co_return co_await CrossedAsyncSleep::time_out(std::move(exchange),
                                                   CrossedDuration::from_secs(deadline->m_value));
}

LiveEngineResponsePromise CommandHubJobs::start_promised_request_job(
    LiveEngineRequest request, std::int32_t target_client_type) {
    return promised(TaskOptimization::spawn_and_wait(
        live_engine_request_within_deadline(std::move(request), target_client_type)));
}

Task<CrateResult<void>> CommandHubJobs::render_page_online_check() {
    const auto client = Page::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto online = co_await Page::check_only_target_client_type_connected(
        **client, WebSocketLauncherRenderWebPage::kClientType);
    if (!online) co_return std::unexpected(std::move(online).error());
    if (vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Info,
                                         vizuzaror_base::LogFacade::max_level())) {
        auto port = co_await TraitWebSocketRemoteAddress<ProtoRemoteInfo>::client_port(
            (*client)->m_remote_info);
        if (!port) co_return std::unexpected(std::move(port).error());
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, kRenderPageEntryTarget,
                   "plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future, "
                   "remote port: {} online info:\n{}",
                   *port, online->debug_render(true));
    }
    co_return CrateResult<void>();
}

OnlinePromise CommandHubJobs::start_render_page_online_check_job() {
    return promised(TaskOptimization::spawn_and_wait(render_page_online_check()));
}

}  // namespace vudo_web_socket
