#pragma once
// What the hub does with one packet from a client: it checks that the packet names its
// connection's identity as sender, splits it, and forwards it to one device's queue, to the queue
// of every online device of a client type (ascending, the sender included), or answers an online
// query through the sender's own queue. A packet forwarded to one device is the packet that
// arrived, so its message goes on as it arrived when the read kept it. Any failure is returned
// and ends the sender's connection.

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/data_stream_packet.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_distributed/distributed_server.hpp"

namespace vudo_web_socket {

template <class Packet>
struct TraitAsyncServerProcess {
    using Trait = TraitDataStreamPacket<Packet>;
    using Client = typename Trait::Client;
    using Envelope = typename Trait::Envelope;
    using Meta = typename Trait::Meta;
    using Content = typename Trait::Content;
    using Server = DistributedServer<Client, Packet>;
    using ToClientOnce = DataStreamPacketContentToClientOnceOf<Client, Envelope>;
    using ToClientType = DataStreamPacketContentToClientTypeOf<Envelope>;

    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> deliver_once(
        std::shared_ptr<Server> server, Meta meta, Client target,
        std::shared_ptr<const Envelope> envelope, std::vector<std::uint8_t> wire = {}) {
        Packet packet = Trait::from_meta_content(
            std::move(meta),
            Content(std::in_place_type<ToClientOnce>, target, std::move(envelope)));
        if (vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Trace,
                                             vizuzaror_base::LogFacade::max_level())) {
            VIZ_LOG_TRACE("server packet launched: {}", Trait::trace_text(packet));
        }
        auto queue = co_await server->distributed_message(target);
        co_return queue.push(target, std::move(packet), std::move(wire));
    }

    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> deliver_type(
        std::shared_ptr<Server> server, Meta meta, std::int32_t type,
        std::shared_ptr<const Envelope> envelope) {
        const OnlineMap<Client> online = co_await server->online_map_set();
        const auto found = online.find(type);
        if (found == online.end()) co_return vizuzaror_base::CrateResult<void>{};
        VIZ_LOG_TRACE("server_process ToClientType on device: {}", found->second.size());
        for (const Client& target : found->second) {
            auto delivered = co_await deliver_once(server, meta, target, envelope);
            if (!delivered) co_return delivered;
        }
        co_return vizuzaror_base::CrateResult<void>{};
    }

    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> answer_query(
        std::shared_ptr<Server> server, Meta meta) {
        const OnlineMap<Client> online = co_await server->online_map_set();
        auto answer = std::make_shared<const Envelope>(Trait::from_server_query(online));
        Client sender = meta.m_self_device_info;
        co_return co_await deliver_once(std::move(server), std::move(meta), std::move(sender),
                                        std::move(answer));
    }
};

// Routes one packet that arrived on the connection of `connection`; `wire` is its message when
// the read kept it (see ReceivedPacket).
template <class Packet>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> server_process_packet_content(
    std::shared_ptr<DistributedServer<typename TraitDataStreamPacket<Packet>::Client, Packet>>
        server,
    typename TraitDataStreamPacket<Packet>::Client connection, Packet packet,
    std::vector<std::uint8_t> wire = {}) {
    using Trait = TraitDataStreamPacket<Packet>;
    using Process = TraitAsyncServerProcess<Packet>;
    if (!(Trait::client_info(packet) == connection)) {
        co_return std::unexpected(VIZ_ERR("client_info is not the connection's identity: " +
                                          Trait::client_info(packet).debug_render(false) +
                                          ", connection: " + connection.debug_render(false)));
    }
    auto split = Trait::into_meta_content(std::move(packet));
    if (!split) co_return std::unexpected(std::move(split.error()));
    auto& [meta, content] = *split;
    if (vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Trace,
                                         vizuzaror_base::LogFacade::max_level())) {
        VIZ_LOG_TRACE(
            "server: server_process_packet_content DataStreamPacketContent: {}",
            content_debug_text<typename Trait::Client, typename Trait::Envelope>(content, true));
    }
    if (auto* once = std::get_if<typename Process::ToClientOnce>(&content)) {
        co_return co_await Process::deliver_once(
            std::move(server), std::move(meta), std::move(once->m_target_device_info),
            std::move(once->m_packet_content_message), std::move(wire));
    }
    if (auto* type = std::get_if<typename Process::ToClientType>(&content)) {
        co_return co_await Process::deliver_type(std::move(server), std::move(meta),
                                                 type->m_target_device_type,
                                                 std::move(type->m_packet_content_message));
    }
    co_return co_await Process::answer_query(std::move(server), std::move(meta));
}

}  // namespace vudo_web_socket
