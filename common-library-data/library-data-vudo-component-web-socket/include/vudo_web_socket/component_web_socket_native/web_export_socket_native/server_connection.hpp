#pragma once
// The task of one accepted hub connection: the handshake, which learns the client's identity from
// the upgrade path; registration online and the identity's queue; the connection loops until the
// connection ends; then registration offline. Generic over the packet type.

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client_core/data_stream_socket.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_server.hpp"

namespace vudo_web_socket {

struct HubConnectionSettings {
    ServerHandshakeSettings m_handshake;
    std::chrono::steady_clock::duration m_write_time_limit = std::chrono::seconds(30);

    // From the "web-socket-hub-limits" and "web-socket-allowed-origins" settings.
    static HubConnectionSettings from_settings();
};

template <class Packet>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> server_connection_task(
    WebSocketStream stream, HubConnectionSettings settings) {
    using Client = typename TraitDataStreamPacket<Packet>::Client;
    VIZ_LOG_TRACE("server accept new stream: {}", stream.peer_address());
    auto [sender, receiver] = vizuzaror_base::oneshot_channel<Client>();
    auto held =
        std::make_shared<std::optional<vizuzaror_base::OneshotSender<Client>>>(std::move(sender));
    ServerWebClosureOnce closure = [held](std::string_view target) {
        while (target.starts_with('/')) target.remove_prefix(1);
        VIZ_LOG_TRACE("path content: {}, type name: {}", target, Client::kStructName);
        auto identity = TraitWebSocketClientInfo<Client>::from_path_url_string(target);
        if (!identity) {
            held->reset();
            VIZ_LOG_ERROR("{}", identity.error().detailed());
            return;
        }
        if (!(**held).send(*identity))
            VIZ_LOG_ERROR("client_info_sender send error: {}", identity->debug_render(true));
        held->reset();
    };
    auto handshake =
        co_await stream.server_handshake(std::move(closure), std::move(settings.m_handshake));
    if (!handshake) {
        stream.close();
        co_return std::unexpected(
            VIZ_ERR("ServerWebClosureOnce error: " + handshake.error().detailed()));
    }
    auto identity = co_await receiver;
    if (!identity) {
        stream.close();
        co_return std::unexpected(VIZ_ERR("rx.await error: RecvError(())"));
    }
    const Client client = std::move(*identity);
    auto server =
        co_await DistributedGlobalServer<Client, Packet>::once_ref_cell_server_distributed();
    co_await server->device_online(client);
    VIZ_LOG_INFO("server: client online, {}\n{}", client.debug_render(true), client.to_json_text());
    auto queue = co_await server->distributed_message(client);
    const std::uint64_t turn = queue.connection_started();
    auto ended = co_await DataStreamSocket<Packet>::connect_stream_socket_server(
        server, stream, client, queue, settings.m_write_time_limit, turn);
    stream.close();
    if (!ended)
        VIZ_LOG_ERROR("offline error, {}: {}", ended.error().detailed(),
                      client.debug_render(false));
    queue.connection_ended(turn);
    co_await server->device_offline(client);
    VIZ_LOG_INFO("server: client offline, {}\n{}", client.debug_render(true),
                 client.to_json_text());
    co_return vizuzaror_base::CrateResult<void>{};
}

// The connection handler of a hub of the packet type: the connection's task runs on the
// connection's strand, so a packet is read, routed and, to a connection of the same strand,
// written in one pass.
template <class Packet>
ConnectionHandler server_connection_handler(HubConnectionSettings settings) {
    return [settings](WebSocketStream stream) {
        auto task = vizuzaror_base::box_future(server_connection_task<Packet>(stream, settings));
        return WebSocketStream::drive_on_strand(stream, std::move(task));
    };
}

}  // namespace vudo_web_socket
