#include "ipc_addon/hub/ipc_packet_dispatch.hpp"

#include <algorithm>
#include <memory>
#include <source_location>

#include "ipc_addon/application/electron_browser_responder.hpp"
#include "ipc_addon/collector/collector_closure_center.hpp"
#include "ipc_addon/collector/collector_hub.hpp"
#include "ipc_addon/render/render_page_request.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"

namespace ipc_addon {

namespace {

namespace either = earlier::command::command_data_to_target::command_data_to_target::to_target_data;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

// A request of a set carried as bytes: its receiver's answer goes back to the requester under
// the request's context identifier, in the answer alternative.
template <class Request, class Response, class Answer>
Task<CrateResult<void>> answer_request(const IpcPacketMeta& meta,
                                       const std::vector<std::uint8_t>& bytes) {
    auto request = Request::decode(bytes);
    if (!request) co_return std::unexpected(std::move(request.error()));
    auto response = co_await receive_request<Request, Response>(std::move(*request));
    if (!response) co_return std::unexpected(std::move(response.error()));
    const auto& client = WebSocketCollectorHub::web_socket_collector_client_once();
    if (!client) co_return std::unexpected(client.error());
    IpcCommandDataToTarget envelope;
    envelope.to_target_data = Answer{response->encode_to_vec()};
    co_return reply_to_sender(*client, meta, std::move(envelope));
}

// A render page's reply completes the request waiting under its context identifier.
template <class Response>
CrateResult<void> complete_reply(const IpcPacketMeta& meta, const Response& response) {
    return vudo_web_socket::receive_wrapped_response<RenderPageReply<Response>>(
        RenderPageReply<Response>{response}, meta.m_context_id);
}

}  // namespace

CrateResult<void> reply_to_sender(
    const vudo_web_socket::ClientWebSocketLauncher<IpcPacketData>& client,
    const IpcPacketMeta& meta, IpcCommandDataToTarget envelope) {
    return client.client_send_generic_packet_into_queue_with_target_id(
        meta.m_context_id,
        IpcPacketContent(
            vudo_web_socket::DataStreamPacketContentToClientOnceOf<IpcClientInfo,
                                                                   IpcCommandDataToTarget>{
                meta.m_self_device_info,
                std::make_shared<const IpcCommandDataToTarget>(std::move(envelope))}),
        meta.m_code_type);
}

std::string meta_debug_text(const IpcPacketMeta& meta) {
    return "DataStreamPacketMeta { m_context_id: \"" + meta.m_context_id +
           "\", m_self_device_info: " + meta.m_self_device_info.debug_render(false) +
           ", m_remote_server: " + meta.m_remote_server.debug_render(false) +
           ", m_code_type: " + std::to_string(meta.m_code_type) + " }";
}

Task<void> IpcPacketDispatch::ensure_registered() {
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

Task<CrateResult<void>> IpcPacketDispatch::dispatch(IpcReceivedPacket packet) {
    if (!packet.m_packet_content_message)
        co_return std::unexpected(
            vizuzaror_base::option_empty_error("ToTargetData", std::source_location::current()));
    const IpcCommandDataToTarget& envelope = *packet.m_packet_content_message;
    const IpcPacketMeta& meta = packet.m_meta;
    if (envelope.to_target_data) {
        if (const auto* request =
                std::get_if<either::ToElectronBrowserRequestData>(&*envelope.to_target_data)) {
            VIZ_LOG_INFO("electron client receive: message meta: {}, content: {}",
                         meta_debug_text(meta), envelope.debug_text());
            co_return co_await ElectronBrowserResponder::receive(meta, request->value);
        }
    }
    VIZ_LOG_TRACE("vidoz face client receive: message meta: {}, content: {}", meta_debug_text(meta),
                  envelope.debug_text());
    if (!envelope.to_target_data)
        co_return std::unexpected(
            vizuzaror_base::option_empty_error("ToTargetData", std::source_location::current()));
    const auto& content = *envelope.to_target_data;
    if (const auto* vidoz = std::get_if<either::ToVidozRequestData>(&content))
        co_return co_await answer_request<CommandToVidozRequest, CommandToVidozResponse,
                                          either::ToVidozResponseData>(meta, vidoz->value);
    if (const auto* face = std::get_if<either::ToFaceNativeRequestData>(&content))
        co_return co_await answer_request<CommandToFaceNativeRequest, CommandToFaceNativeResponse,
                                          either::ToFaceNativeResponseData>(meta, face->value);
    if (const auto* tencent = std::get_if<either::ToTencentLiveRequestData>(&content))
        co_return co_await answer_request<CommandToTencentLiveRequest, CommandToTencentLiveResponse,
                                          either::ToTencentLiveResponseData>(meta, tencent->value);
    if (const auto* render = std::get_if<either::ToRenderResponseData>(&content))
        co_return complete_reply(meta, render->value);
    if (const auto* face = std::get_if<either::ToFaceRenderResponseData>(&content))
        co_return complete_reply(meta, face->value);
    if (const auto* tencent = std::get_if<either::ToTencentRenderResponseData>(&content))
        co_return complete_reply(meta, tencent->value);
    co_return std::unexpected(VIZ_ERR("receive: " + envelope.debug_text()));
}

}  // namespace ipc_addon
