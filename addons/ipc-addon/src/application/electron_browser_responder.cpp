#include "ipc_addon/application/electron_browser_responder.hpp"

#include <mutex>
#include <optional>
#include <utility>

#include "ipc_addon/application/addon_build_info.hpp"
#include "radeviva_base/web_socket_config.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_data_stream.hpp"

namespace ipc_addon {

namespace {

namespace browser = earlier::command::to_electron_browser;
namespace request_either =
    browser::command_to_electron_browser_request::to_electron_browser_request_either_data;
namespace response_either =
    browser::command_to_electron_browser_response::to_electron_browser_response_either_data;
namespace either = earlier::command::command_data_to_target::command_data_to_target::to_target_data;
namespace port_info =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::listening_port_info;

using Launcher = vudo_web_socket::ClientWebSocketLauncher<IpcPacketData>;

// The client that answers and the manager it answers with: those of the latest start.
struct Responding {
    std::mutex m_lock;
    std::optional<std::pair<Launcher, AutonomyWasmManagerRef>> m_current;
};

Responding& responding() {
    static auto* const value = new Responding();
    return *value;
}

vizuzaror_base::Task<
    vizuzaror_base::CrateResult<browser::ToElectronBrowser12OpenBrowserWindowResponseSuccess>>
open_browser_window(AutonomyWasmManagerRef manager,
                    browser::ToElectronBrowser12OpenBrowserWindowRequest request) {
    std::shared_ptr<const AutonomyWasmClosureOpenBrowser> closure;
    {
        auto guard = co_await manager->read();
        closure = guard->m_open_browser_closure;
    }
    if (!closure)
        co_return std::unexpected(VIZ_ERR("pointer is null: AutonomyWasmClosureOpenBrowser"));
    auto opened = closure->open(request.json_string, request.html_suffix_url);
    if (!opened) co_return std::unexpected(std::move(opened.error()));
    browser::ToElectronBrowser12OpenBrowserWindowResponseSuccess success;
    success.debug_message = "open browser window success";
    co_return success;
}

}  // namespace

vizuzaror_base::Task<CommandToElectronBrowserResponse> ElectronBrowserResponder::answer(
    AutonomyWasmManagerRef manager, const CommandToElectronBrowserRequest& request) {
    CommandToElectronBrowserResponse response;
    if (!request.to_electron_browser_request_either_data) co_return response;
    const auto& command = *request.to_electron_browser_request_either_data;
    if (std::get_if<request_either::AGetVersion10Request>(&command)) {
        browser::ToElectronBrowser10GetVersionResponse answer;
        browser::ToElectronBrowser10GetVersionResponseSuccess success;
        success.proto_build_info = addon_build_info();
        answer.emplace_success_browser_electron_10_response() = std::move(success);
        response.to_electron_browser_response_either_data =
            response_either::AGetVersion10Response{std::move(answer)};
    } else if (const auto* debug = std::get_if<request_either::ADebugMessage11Request>(&command)) {
        browser::ToElectronBrowser11DebugMessageResponse answer;
        browser::ToElectronBrowser11DebugMessageResponseSuccess success;
        success.debug_message = "from electron client: " + debug->value.debug_message;
        success.proto_build_info = addon_build_info();
        answer.emplace_success_browser_electron_11_response() = std::move(success);
        response.to_electron_browser_response_either_data =
            response_either::ADebugMessage11Response{std::move(answer)};
    } else {
        const auto& open = std::get<request_either::AOpenBrowserWindow12Request>(command);
        auto outcome = co_await open_browser_window(std::move(manager), open.value);
        browser::ToElectronBrowser12OpenBrowserWindowResponse answer;
        if (outcome) {
            answer.emplace_success_browser_electron_12_response() = std::move(*outcome);
        } else {
            browser::ToElectronBrowser12OpenBrowserWindowResponseFailed failed;
            failed.error_message = outcome.error().debug_text(false);
            answer.emplace_failed_browser_electron_12_response() = std::move(failed);
        }
        response.to_electron_browser_response_either_data =
            response_either::AOpenBrowserWindow12Response{std::move(answer)};
    }
    co_return response;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> ElectronBrowserResponder::receive(
    const IpcPacketMeta& meta, const CommandToElectronBrowserRequest& request) {
    std::optional<std::pair<Launcher, AutonomyWasmManagerRef>> current;
    {
        const std::lock_guard lock(responding().m_lock);
        current = responding().m_current;
    }
    if (!current) co_return std::unexpected(VIZ_ERR("receive in electron browser: no client"));
    auto response = co_await answer(current->second, request);
    IpcCommandDataToTarget envelope;
    envelope.to_target_data = either::ToElectronBrowserResponseData{std::move(response)};
    co_return reply_to_sender(current->first, meta, std::move(envelope));
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
ElectronBrowserResponder::register_connected(AutonomyWasmManagerRef manager) {
    std::uint32_t port = 0;
    {
        auto guard = co_await manager->read();
        port = guard->m_service_response.current_web_socket_listening_port;
    }
    IpcClientInfo client;
    client.client_type = kElectronBrowserExt;
    client.client_id = radeviva_base::WebSocketConfig::web_socket_device_id();
    IpcRemoteInfo remote;
    remote.port_listening_data_info.port_info_either_data_enum =
        port_info::port_info_either_data_enum::StaticListeningPort{port};
    Launcher launcher = co_await Launcher::once_ref_cell_web_client_socket(client, remote);
    {
        const std::lock_guard lock(responding().m_lock);
        responding().m_current.emplace(launcher, std::move(manager));
    }
    co_await IpcPacketDispatch::ensure_registered();
    co_return co_await launcher.connected();
}

}  // namespace ipc_addon
