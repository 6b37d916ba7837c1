#include "ipc_addon/hub/ipc_packet_dispatch.hpp"

#include <algorithm>
#include <memory>

#include "ipc_addon/application/electron_browser_responder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher.hpp"

namespace ipc_addon {

namespace either = earlier::command::command_data_to_target::command_data_to_target::to_target_data;

std::string meta_debug_text(const IpcPacketMeta& meta) {
    return "DataStreamPacketMeta { m_context_id: \"" + meta.m_context_id +
           "\", m_self_device_info: " + meta.m_self_device_info.debug_render(false) +
           ", m_remote_server: " + meta.m_remote_server.debug_render(false) +
           ", m_code_type: " + std::to_string(meta.m_code_type) + " }";
}

vizuzaror_base::Task<void> IpcPacketDispatch::ensure_registered() {
    using Handler = vudo_web_socket::PacketHandler<IpcPacketData>;
    static const auto handler = std::make_shared<const Handler>([](IpcReceivedPacket packet) {
        return vizuzaror_base::box_future(dispatch(std::move(packet)));
    });
    auto center = co_await vudo_web_socket::ClientWebSocketLauncher<
        IpcPacketData>::once_ref_cell_closure_center();
    auto handlers = co_await center->write();
    if (std::find(handlers->begin(), handlers->end(), handler) == handlers->end())
        handlers->push_back(handler);
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> IpcPacketDispatch::dispatch(
    IpcReceivedPacket packet) {
    if (!packet.m_packet_content_message)
        co_return std::unexpected(VIZ_ERR("receive in electron browser: no envelope"));
    const IpcCommandDataToTarget& envelope = *packet.m_packet_content_message;
    VIZ_LOG_INFO("electron client receive: message meta: {}, content: {}",
                 meta_debug_text(packet.m_meta), envelope.debug_text());
    if (envelope.to_target_data) {
        if (const auto* request =
                std::get_if<either::ToElectronBrowserRequestData>(&*envelope.to_target_data))
            co_return co_await ElectronBrowserResponder::receive(packet.m_meta, request->value);
    }
    co_return std::unexpected(VIZ_ERR("receive in electron browser: " + envelope.debug_text()));
}

}  // namespace ipc_addon
