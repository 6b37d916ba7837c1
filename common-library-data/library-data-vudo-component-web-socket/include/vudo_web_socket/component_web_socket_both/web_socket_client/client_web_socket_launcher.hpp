#pragma once
// A hub client: its identity, its hub's address and its outgoing queue, one per (identity,
// address) pair and process, kept by the DistributedClient. Copies share the queue, so every
// sender of the process feeds one queue, which the pair's connection drains in order; packets
// queued while no connection is up wait for the next one. The queue is bounded (the packets and
// bytes of "web-socket-hub-limits"): past a bound a packet is refused, not kept.

#include <memory>
#include <string>
#include <utility>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/data_stream_packet.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/distributed_client.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace vudo_web_socket {

template <class Packet>
class ClientWebSocketLauncher {
  public:
    using Trait = TraitDataStreamPacket<Packet>;
    using Client = typename Trait::Client;
    using Remote = typename Trait::Remote;

    ClientWebSocketLauncher(Client client, Remote remote, ClientQueue<Packet> queue)
        : m_client_info(std::move(client)),
          m_remote_info(std::move(remote)),
          m_queue(std::move(queue)) {}

    // The pair's launcher, made with a new queue on first request.
    static vizuzaror_base::Task<ClientWebSocketLauncher> once_ref_cell_web_client_socket(
        Client client, Remote remote) {
        auto distributed = co_await DistributedClient<Packet>::once_ref_cell_client_distributed();
        const auto launchers = distributed->m_launchers;
        auto guard = co_await launchers->write();
        typename DistributedClient<Packet>::Pair pair(client, remote);
        auto found = guard->find(pair);
        if (found == guard->end()) {
            const auto setting = ContextSharedWebSocketHubLimits::once_cell_element_arc_default();
            ClientQueue<Packet> queue = ClientQueue<Packet>::make(HubQueueLimits{
                setting->m_queue_packets, setting->m_queue_bytes, HubQueueLimits{}.m_offline});
            found = guard
                        ->emplace(std::move(pair),
                                  ClientWebSocketLauncher(std::move(client), std::move(remote),
                                                          std::move(queue)))
                        .first;
        }
        co_return found->second;
    }

    // The process's packet handlers.
    static vizuzaror_base::Task<ClosureCenter<Packet>> once_ref_cell_closure_center() {
        auto distributed = co_await DistributedClient<Packet>::once_ref_cell_client_distributed();
        co_return distributed->m_closure_center;
    }

    // Queues, in the compact code 4, a packet that the hub answers itself.
    vizuzaror_base::CrateResult<void> launch_packet(
        std::string context_id, std::shared_ptr<const typename Trait::Envelope> envelope) const {
        return queue_packet(std::move(context_id),
                            typename Trait::Content(
                                DataStreamPacketContentToServerQueryOf<typename Trait::Envelope>{
                                    std::move(envelope)}),
                            4);
    }

    // Queues a packet with the caller's routing content and code (a reply: the request's code).
    vizuzaror_base::CrateResult<void> client_send_generic_packet_into_queue_with_target_id(
        std::string context_id, typename Trait::Content content, std::int32_t code) const {
        return queue_packet(std::move(context_id), std::move(content), code);
    }

    // Makes sure the pair's reconnecting loop runs; the outcome of its one start. Defined with
    // the connection (client_data_stream.hpp).
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> connected() const;

    Client m_client_info;
    Remote m_remote_info;
    ClientQueue<Packet> m_queue;

  private:
    vizuzaror_base::CrateResult<void> queue_packet(std::string context_id,
                                                   typename Trait::Content content,
                                                   std::int32_t code) const {
        typename Trait::Meta meta{std::move(context_id), m_client_info, m_remote_info, code};
        ClientQueue<Packet> queue = m_queue;
        auto pushed =
            queue.push_or_refuse(Trait::from_meta_content(std::move(meta), std::move(content)));
        if (!pushed)
            return std::unexpected(VIZ_ERR("launch_packet error: " + pushed.error().detailed()));
        return {};
    }
};

}  // namespace vudo_web_socket
