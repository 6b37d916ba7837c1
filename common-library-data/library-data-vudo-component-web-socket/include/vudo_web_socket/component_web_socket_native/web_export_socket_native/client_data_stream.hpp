#pragma once
// The connecting side of a hub client, one per started (identity, address) pair: a task that
// keeps one connection to the hub, pausing one second after every attempt, whatever its outcome.
// Each attempt builds its upgrade request in a job of its own (the address may wait for a hub of
// this process to bind), connects, and runs the connection loops on the socket's strand: the
// write loop drains the launcher's queue and the read loop hands each packet to every registered
// handler as a task of its own. Only packets delivered to this one client are accepted; anything
// else, like every decoding failure, ends the connection.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client_core/data_stream_socket.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_remote_address.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_request.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/server_connection.hpp"
#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_stream.hpp"

namespace vudo_web_socket {

template <class Packet>
struct ClientDataStream {
    using Trait = TraitDataStreamPacket<Packet>;
    using Client = typename Trait::Client;
    using Remote = typename Trait::Remote;
    using Address = TraitWebSocketRemoteAddress<Remote>;

    Client m_client_info;
    Remote m_remote_info;
    ClientQueue<Packet> m_queue;

    // The bare address, "/" and the identity text.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>> get_wss_url(
        ClientDataStream stream) {
        const std::string identity =
            TraitWebSocketClientInfo<Client>::into_path_url_string(stream.m_client_info);
        auto address = co_await Address::wss_url(stream.m_remote_info);
        if (!address) co_return std::unexpected(std::move(address.error()));
        std::string url = vizuzaror_base::BaseString0Method::s_p_1_push_path(*address, identity);
        VIZ_LOG_INFO("client request uri: {}", url);
        co_return url;
    }

    static vizuzaror_base::Task<vizuzaror_base::CrateResult<ClientRequest>> client_request(
        ClientDataStream stream) {
        auto url = co_await get_wss_url(std::move(stream));
        if (!url) co_return std::unexpected(std::move(url.error()));
        co_return ClientRequest::from_url(*url);
    }

    // Offers the packet to every handler, each call a task of its own.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> dispatch(
        ClosureCenter<Packet> center, DataStreamPacketClientSideOf<Packet> packet) {
        std::vector<std::shared_ptr<const PacketHandler<Packet>>> handlers;
        {
            auto guard = co_await center->read();
            handlers = *guard;
        }
        for (const auto& handler : handlers) {
            auto spawned = vizuzaror_future_running::ConstRunTimeNative::spawn_future_result(
                (*handler)(packet));
            if (!spawned) {
                vizuzaror_base::BaseLogBuilder::log_message_both_file_console(
                    "spawn_future_result error: " + spawned.error().detailed());
                co_return spawned;
            }
        }
        co_return vizuzaror_base::CrateResult<void>{};
    }

    // The client instance of the connection loops.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> connect_stream_socket_client(
        WebSocketStream socket, ClientQueue<Packet> queue, ClosureCenter<Packet> center,
        std::chrono::steady_clock::duration write_time_limit) {
        auto on_packet = [center](ReceivedPacket<Packet> packet)
            -> vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> {
            auto split = Trait::into_meta_content(std::move(packet.m_packet));
            if (!split) co_return std::unexpected(std::move(split.error()));
            auto* once = std::get_if<
                DataStreamPacketContentToClientOnceOf<Client, typename Trait::Envelope>>(
                &split->second);
            if (!once) {
                co_return std::unexpected(VIZ_ERR("only support ToClientOnce type, not: " +
                                                  content_debug_text(split->second, true)));
            }
            DataStreamPacketClientSideOf<Packet> received{
                std::move(split->first), std::move(once->m_packet_content_message)};
            co_return co_await dispatch(center, std::move(received));
        };
        co_return co_await DataStreamSocket<Packet>::connect_stream_socket_base(
            std::move(socket), std::move(queue), std::move(on_packet), write_time_limit);
    }

    // One attempt and, once connected, the whole life of that connection.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> connect_once(
        ClientDataStream stream, ClosureCenter<Packet> center) {
        auto request = co_await vizuzaror_future_running::TaskOptimization::spawn_and_wait(
            client_request(stream));
        if (!request) co_return std::unexpected(std::move(request.error()));
        auto socket = co_await WebSocketStream::client_connect(request->m_host, request->m_port,
                                                               request->m_target);
        if (!socket) co_return std::unexpected(std::move(socket.error()));
        auto checked = co_await Address::on_success_connected(stream.m_remote_info);
        if (!checked) {
            socket->close();
            co_return checked;
        }
        const bool info = vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Info,
                                                           vizuzaror_base::LogFacade::max_level());
        if (info) {
            auto address = co_await Address::wss_url(stream.m_remote_info);
            if (!address) {
                socket->close();
                co_return std::unexpected(std::move(address.error()));
            }
            VIZ_LOG_INFO("client start new connect: {}, {}\n{}", *address,
                         stream.m_client_info.debug_render(true),
                         stream.m_client_info.to_json_text());
        }
        // The connection's task runs on the socket's strand, as a hub connection's does: a read's
        // completion polls it in place and its writes start there, without a hand-over between
        // threads.
        auto connection = WebSocketStream::drive_on_strand(
            *socket, vizuzaror_base::box_future(connect_stream_socket_client(
                         *socket, stream.m_queue, std::move(center),
                         HubConnectionSettings::from_settings().m_write_time_limit)));
        auto ended = co_await std::move(connection);
        socket->close();
        if (!ended) VIZ_LOG_ERROR("{}", ended.error().detailed());
        if (info) {
            auto address = co_await Address::wss_url(stream.m_remote_info);
            if (!address) co_return std::unexpected(std::move(address.error()));
            VIZ_LOG_INFO("client dis connected: {}, {}", *address,
                         stream.m_client_info.debug_render(true));
        }
        co_return vizuzaror_base::CrateResult<void>{};
    }

    // Attempt, one second's pause, and again; it ends only when a pause fails.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> loop_connect_web_socket_server(
        ClientDataStream stream, ClosureCenter<Packet> center) {
        for (;;) {
            auto attempt = co_await connect_once(stream, center);
            if (!attempt) VIZ_LOG_ERROR("{}", attempt.error().detailed());
            auto paused = co_await vizuzaror_future_running::CrossedAsyncSleep::from_duration(
                vizuzaror_future_running::CrossedDuration::from_secs(1));
            if (!paused) co_return paused;
        }
    }
};

template <class Packet>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> ClientWebSocketLauncher<Packet>::connected()
    const {
    auto center = co_await once_ref_cell_closure_center();
    auto distributed = co_await DistributedClient<Packet>::once_ref_cell_client_distributed();
    // Named locals: GCC 12 mis-compiles temporaries built in a co_await's arguments.
    ClientDataStream<Packet> stream{m_client_info, m_remote_info, m_queue};
    typename DistributedClient<Packet>::Pair pair(m_client_info, m_remote_info);
    typename DistributedClient<Packet>::LoopStarter start = [stream = std::move(stream),
                                                             center = std::move(center)] {
        return vizuzaror_future_running::ConstRunTimeNative::spawn_future_result(
            vizuzaror_base::box_future(
                ClientDataStream<Packet>::loop_connect_web_socket_server(stream, center)));
    };
    co_return co_await distributed->client_connected(std::move(pair), std::move(start));
}

}  // namespace vudo_web_socket
