#include "udp_client_check_self_online.hpp"

#include "vudo_base/entry_body.hpp"
#include "vudo_system_info/system_process_watcher.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"

namespace {

using vizuzaror_base::CrateResult;
using vudo_web_socket::WebSocketLauncherUdpClient;
using UdpClientRole = vudo_web_socket::TraitWebSocketSenderReceiver<WebSocketLauncherUdpClient>;

constexpr vudo_base::EntryBody kOnlineEntry(
    "plugin_g_quic_fetch_13_2_udp_client_check_self_online error: ");

vizuzaror_base::Task<CrateResult<void>> hub_lists_downloader() {
    const auto client = UdpClientRole::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto listed = co_await UdpClientRole::check_only_target_client_type_connected(
        **client, WebSocketLauncherUdpClient::kClientType);
    if (!listed) co_return std::unexpected(std::move(listed).error());
    co_return CrateResult<void>();
}

}  // namespace

std::int32_t plugin_g_quic_fetch_13_2_udp_client_check_self_online() {
    return kOnlineEntry.guarded([] {
        // Logs its own start failure; the check goes on either way.
        vudo_system_info::SystemProcessWatcher::kill_self_from_target_watching_process_id();
        const auto listed = vudo_base::block_on_task(hub_lists_downloader());
        return listed ? 0 : kOnlineEntry.failed(listed.error());
    });
}
