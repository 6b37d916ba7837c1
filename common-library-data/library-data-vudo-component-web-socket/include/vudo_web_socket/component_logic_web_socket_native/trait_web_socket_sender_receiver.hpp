#pragma once
// What every role's launcher type gets on top of its constants: its record from port data, the
// start of its hub (hosting types only), its client launcher, and the request and reply exchange
// with other hub clients by context identifier.
//
// A request registers a one-shot sender under a fresh identifier in the pending-reply map of its
// response wrapper type before its packet is queued, so its reply can never arrive unannounced;
// then it waits. There is no time-out here: a caller that must not wait without bound drops the
// task, and the request's guard takes its entry out of the map, as it does when the packet cannot
// be queued. The wrappers are any sent wrapper of the command bridge (it converts itself into its
// envelope alternative) and any received wrapper with a debug form. The engine's render events
// take only a page reply that answers the event, else the event's failure (render_page_answer.hpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"
#include "vudo_web_socket/component_logic_web_socket_both/web_socket_launchers.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/render_page_answer.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/web_socket_context_ident.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/trait_web_socket_client_launcher.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_export.hpp"

namespace vudo_web_socket {

using ToServer10OnlineResponse = vudo_proto_socket_bridge::proto_command::module_server::to_server::
    command_to_server::ToServer10OnlineResponse;

template <class Launcher>
struct TraitWebSocketSenderReceiver {
    // A default address (remote type 1) with the given port data, and the type's client type.
    static Launcher once_create(ListeningPortInfo port) {
        Launcher launcher;
        launcher.m_remote_info.port_listening_data_info = std::move(port);
        launcher.m_client_type = Launcher::kClientType;
        return launcher;
    }

    // Starts the type's hub; the port data of its bridge (DynamicListeningPort).
    static vizuzaror_base::CrateResult<ListeningPortInfo> once_server_port_seed()
        requires(Launcher::kHubRemoteType.has_value())
    {
        auto pointer = WebSocketInfoNativeServer::web_socket_collector_server_dynamic_port(
            *Launcher::kHubRemoteType, Launcher::kClientType);
        if (!pointer) return std::unexpected(std::move(pointer.error()));
        ListeningPortInfo port;
        port.port_info_either_data_enum =
            ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::
                listening_port_info::port_info_either_data_enum::DynamicListeningPort{*pointer};
        return port;
    }

    // The record is taken by value: the task may run after the caller's copy is gone.
    static vizuzaror_base::Task<ClientWebSocketLauncher<ProtoPacketData>> get_client_launcher(
        Launcher launcher) {
        ProtoRemoteInfo remote = launcher.m_remote_info;
        co_return co_await TraitWebSocketClientLauncher::get_web_socket_client_launcher(
            launcher.m_client_type, std::move(remote));
    }

    using HubClient = ClientWebSocketLauncher<ProtoPacketData>;
    // Queues one request packet for the destination; it does not wait for the packet to leave.
    using DestinationStep = std::function<vizuzaror_base::CrateResult<void>(
        const HubClient&, std::string, std::shared_ptr<const CommandDataToTarget>)>;

    // Sends `request` under a new identifier ending in `suffix` through `destination` and waits
    // for the reply of type Response.
    template <class Response, class Request>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<Response>>
    request_target_for_response_with_closure_private(Launcher launcher, Request request,
                                                     std::string suffix,
                                                     DestinationStep destination) {
        constexpr bool kRenderEvent =
            std::is_same_v<Request,
                           vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine> &&
            std::is_same_v<Response,
                           vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine>;
        std::optional<RenderPageDemand> demand;
        if constexpr (kRenderEvent) demand = render_page_demand(request);
        const HubClient client = co_await get_client_launcher(std::move(launcher));
        std::string context_id = WebSocketContextIdent::context_ident(suffix);
        auto envelope = co_await envelope_of(std::move(request));
        if (!envelope) co_return std::unexpected(std::move(envelope).error());
        auto map = once_cell_receive_response<Response>();
        if (!map) co_return std::unexpected(std::move(map).error());
        auto channel = vizuzaror_base::oneshot_channel<Response>();
        (*map)->insert(context_id, std::move(channel.first));
        const PendingReplyGuard<Response> guard(*map, context_id);
        auto queued = destination(client, context_id, std::move(*envelope));
        if (!queued) co_return std::unexpected(std::move(queued).error());
        auto reply = co_await channel.second;
        if (!reply)
            co_return std::unexpected(VIZ_ERR(
                "request_client_type_for_response error: RecvError(\n    (),\n), request_type: " +
                vizuzaror_base::TraitSourcePath<Request>::struct_name_with_id() +
                ", response_type: " +
                vizuzaror_base::TraitSourcePath<Response>::struct_name_with_id()));
        if constexpr (kRenderEvent) {
            if (demand) co_return render_page_answer(*demand, std::move(*reply));
        }
        co_return std::move(*reply);
    }

    // Sends `request` to every client of `client_type` in `code` and waits for the first reply.
    template <class Response, class Request>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<Response>>
    request_to_client_type_for_wrapped_response(Launcher launcher, Request request,
                                                std::int32_t code, std::int32_t client_type) {
        co_return co_await request_target_for_response_with_closure_private<Response>(
            std::move(launcher), std::move(request),
            WebSocketContextIdent::client_type_suffix(client_type),
            [code, client_type](const HubClient& client, std::string context_id,
                                std::shared_ptr<const CommandDataToTarget> envelope) {
                return client.client_send_generic_packet_into_queue_with_target_id(
                    std::move(context_id),
                    DataStreamPacketContent(
                        DataStreamPacketContentToClientType{client_type, std::move(envelope)}),
                    code);
            });
    }

    // Asks the hub itself (code 4) and waits for its answer.
    template <class Response, class Request>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<Response>> request_server_for_response(
        Launcher launcher, Request request) {
        co_return co_await request_target_for_response_with_closure_private<Response>(
            std::move(launcher), std::move(request),
            std::string(WebSocketContextIdent::kServerSuffix),
            [](const HubClient& client, std::string context_id,
               std::shared_ptr<const CommandDataToTarget> envelope) {
                return client.launch_packet(std::move(context_id), std::move(envelope));
            });
    }

    // The hub's online list, and the bounded wait until `target` is on it (online_check.hpp).
    static vizuzaror_base::Task<
        vizuzaror_base::CrateResult<vudo_proto_socket_bridge::CommandToServerResponse>>
    request_server_for_response(Launcher launcher,
                                vudo_proto_socket_bridge::CommandToServerRequest request);
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<ToServer10OnlineResponse>>
    check_only_target_client_type_connected(Launcher launcher, std::int32_t target);

    // Answers the received request `request` with `response`: its identifier, to its sender only,
    // in the code it came in. Queued once and not confirmed.
    template <class Response>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
    reply_wrapped_response_with_request_meta(
        Launcher launcher, Response response,
        DataStreamPacketClientSideOf<ProtoPacketData> request) {
        auto envelope = co_await envelope_of(std::move(response));
        if (!envelope) co_return std::unexpected(std::move(envelope).error());
        const HubClient client = co_await get_client_launcher(std::move(launcher));
        co_return client.client_send_generic_packet_into_queue_with_target_id(
            std::move(request.m_meta.m_context_id),
            DataStreamPacketContent(DataStreamPacketContentToClientOnce{
                std::move(request.m_meta.m_self_device_info), std::move(*envelope)}),
            request.m_meta.m_code_type);
    }

    // The role's hub client, started by the first caller in the process: the hub (hosting roles),
    // the record and the client task that registers the role's packet handler and connects. Every
    // later caller gets the first start's outcome, failure included (category_client.hpp).
    static vizuzaror_base::CrateResult<std::shared_ptr<const Launcher>> once_cell_category_client();

    // Handles one packet that the role's client received (process_packet.hpp).
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> process_packet(
        DataStreamPacketClientSideOf<ProtoPacketData> packet, Launcher launcher);

    // One member of the packet processing for a response of the client kind whose
    // received-response wrapper is W (process_received_response.hpp).
    template <class W, class Response>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
    process_with_received_response_wrapper(const Launcher& launcher, const Response& response,
                                           const DataStreamPacketMeta& meta);

    // One member of the packet processing for a request of the client kind whose
    // received-request wrapper is W (process_received_request.hpp).
    template <class W, class Request>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
    process_with_received_request_wrapper(const Launcher& launcher, const Request& request,
                                          const DataStreamPacketMeta& meta);

  private:
    // The command envelope holding a sent wrapper's alternative.
    template <class Wrapper>
    static vizuzaror_base::Task<
        vizuzaror_base::CrateResult<std::shared_ptr<const CommandDataToTarget>>>
    envelope_of(Wrapper wrapper) {
        auto computation = std::move(wrapper).convert_into_target_deprecated_either_data();
        auto converted = co_await computation;
        if (!converted) co_return std::unexpected(std::move(converted).error());
        auto envelope = std::make_shared<CommandDataToTarget>();
        envelope->to_target_either_data = std::move(*converted);
        co_return std::shared_ptr<const CommandDataToTarget>(std::move(envelope));
    }
};

}  // namespace vudo_web_socket
