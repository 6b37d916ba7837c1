#pragma once
// A role's hub client, brought up by the first caller in the process that needs it. The start
// runs once per role and process: a hosting role starts its hub first (a failure there is the
// outcome, and no later call retries), then the role's record is made and the role's client task
// is spawned; that task appends the role's packet handler to the process's list and only then
// connects, so the first packet the hub delivers already reaches the handler. The outcome is
// stored for the life of the process; callers that arrive while the first start runs wait for it
// and get the same outcome. Success says the client task was started, not that it is connected:
// requests queued before the connection is up wait in the client's queue.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/process_packet.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_data_stream.hpp"

namespace vudo_web_socket {

// The stored start outcome of one role; `once` holds concurrent first callers to one start.
template <class Launcher>
struct CategoryClientCell {
    std::once_flag m_once;
    std::optional<vizuzaror_base::CrateResult<std::shared_ptr<const Launcher>>> m_outcome;
};

namespace detail {

// Where a client-only role finds its hub: the port file of the hosting role's client type.
template <class Launcher>
ListeningPortInfo category_client_port() {
    namespace port_source = ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
        listening_port_info::port_info_either_data_enum;
    static_assert(std::is_same_v<Launcher, WebSocketLauncherRenderWebPage> ||
                      std::is_same_v<Launcher, WebSocketLauncherUdpClient>,
                  "a client-only role needs the client type whose hub it joins");
    port_source::ListeningPortFilePath file;
    file.value.business_web_client_service_type =
        std::is_same_v<Launcher, WebSocketLauncherRenderWebPage>
            ? WebSocketLauncherEngineLive::kClientType
            : WebSocketLauncherServiceManager::kClientType;
    ListeningPortInfo port;
    port.port_info_either_data_enum = file;
    return port;
}

// The role's client task: handler first, then the connection loop's one start.
template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> category_client_task(Launcher record) {
    using Trait = TraitWebSocketSenderReceiver<Launcher>;
    const auto client = co_await Trait::get_client_launcher(record);
    auto handler = std::make_shared<const PacketHandler<ProtoPacketData>>(
        [record](DataStreamPacketClientSideOf<ProtoPacketData> packet) {
            return vizuzaror_base::box_future(Trait::process_packet(std::move(packet), record));
        });
    const auto center =
        co_await ClientWebSocketLauncher<ProtoPacketData>::once_ref_cell_closure_center();
    {
        auto handlers = co_await center->write();
        handlers->push_back(std::move(handler));
    }
    co_return co_await client.connected();
}

template <class Launcher>
vizuzaror_base::CrateResult<std::shared_ptr<const Launcher>> start_category_client() {
    using Trait = TraitWebSocketSenderReceiver<Launcher>;
    ListeningPortInfo port;
    if constexpr (Launcher::kHubRemoteType.has_value()) {
        auto seeded = Trait::once_server_port_seed();
        if (!seeded) return std::unexpected(std::move(seeded).error());
        port = std::move(*seeded);
    } else {
        port = category_client_port<Launcher>();
    }
    Launcher record = Trait::once_create(std::move(port));
    // The spawn writes "spawn_future_result error: " and the failure itself.
    auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
        category_client_task(record));
    if (!spawned) return std::unexpected(std::move(spawned).error());
    return std::make_shared<const Launcher>(std::move(record));
}

}  // namespace detail

template <class Launcher>
vizuzaror_base::CrateResult<std::shared_ptr<const Launcher>>
TraitWebSocketSenderReceiver<Launcher>::once_cell_category_client() {
    const auto cell =
        vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<CategoryClientCell<Launcher>>(
            [] { return CategoryClientCell<Launcher>{}; });
    std::call_once(cell->m_once,
                   [&] { cell->m_outcome = detail::start_category_client<Launcher>(); });
    return *cell->m_outcome;
}

}  // namespace vudo_web_socket

template <class Launcher>
struct vizuzaror_base::TypeNameOf<vudo_web_socket::CategoryClientCell<Launcher>> {
    static std::string full_name() {
        return "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
               "component_logic_web_socket_native::CategoryClientCell<" +
               std::string(Launcher::kFullTypeName) + ">";
    }
};

namespace vudo_web_socket {

// The roles' client starts are compiled once, in the library (role_client_<role>.cpp): a start
// carries the role's client task, and every file that would instantiate it would take about 13
// CPU-seconds and 0.8 GB more. Their packet processing is compiled apart (process_packet.hpp).
// `kind` is `extern` here and empty there.
#define VUDO_WEB_SOCKET_ROLE_CLIENT_START(kind, Launcher)                      \
    kind template vizuzaror_base::CrateResult<std::shared_ptr<const Launcher>> \
    TraitWebSocketSenderReceiver<Launcher>::once_cell_category_client()

VUDO_WEB_SOCKET_ROLE_CLIENT_START(extern, WebSocketLauncherEngineLive);
VUDO_WEB_SOCKET_ROLE_CLIENT_START(extern, WebSocketLauncherRenderWebPage);
VUDO_WEB_SOCKET_ROLE_CLIENT_START(extern, WebSocketLauncherServiceManager);
VUDO_WEB_SOCKET_ROLE_CLIENT_START(extern, WebSocketLauncherUdpClient);

}  // namespace vudo_web_socket
