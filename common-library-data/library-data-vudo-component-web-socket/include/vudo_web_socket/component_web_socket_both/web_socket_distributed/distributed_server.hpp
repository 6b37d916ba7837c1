#pragma once
// The hub's shared state, one record per process in the registry: the online identities by
// client type, and one outgoing queue per device identity. Each map has its own asynchronous
// read-write lock and no operation holds two of them. An identity is online while it has at least
// one connection; a queue is made on first use (a delivery or a connection) and is dropped once
// it has had no connection for the offline limit.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/global_ref_async.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_distributed/device_queue.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_client_info.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace vudo_web_socket {

template <class Client>
struct OnlineRecord {
    OnlineMap<Client> m_online;
    // Open connections per online identity.
    std::map<Client, std::uint32_t> m_connections;
};

template <class Client, class Packet>
class DistributedServer {
  public:
    using Queue = DeviceQueue<Client, Packet>;

    explicit DistributedServer(HubQueueLimits limits)
        : m_device_queues(std::make_shared<vizuzaror_base::AsyncRwLock<std::map<Client, Queue>>>()),
          m_online(std::make_shared<vizuzaror_base::AsyncRwLock<OnlineRecord<Client>>>()),
          m_limits(limits) {}

    // One more connection of the identity; the first puts it in its type's set.
    vizuzaror_base::Task<void> device_online(Client client) {
        const auto online = m_online;
        auto guard = co_await online->write();
        if (guard->m_connections[client]++ == 0)
            guard->m_online[TraitWebSocketClientInfo<Client>::get_device_type(client)].insert(
                client);
    }

    // One connection of the identity fewer; the last takes it out of its type's set, and a type
    // whose set is then empty out of the map. The queue stays.
    vizuzaror_base::Task<void> device_offline(Client client) {
        const auto online = m_online;
        auto guard = co_await online->write();
        const auto counted = guard->m_connections.find(client);
        if (counted == guard->m_connections.end() || --counted->second > 0) co_return;
        guard->m_connections.erase(counted);
        const std::int32_t type = TraitWebSocketClientInfo<Client>::get_device_type(client);
        const auto set = guard->m_online.find(type);
        if (set == guard->m_online.end()) co_return;
        set->second.erase(client);
        if (set->second.empty()) guard->m_online.erase(set);
    }

    // The identity's queue, made when there is none. An existing queue is found under the read
    // lock, so deliveries to known identities do not queue behind one another; making a queue
    // takes the write lock and drops the queues idle past the offline limit.
    vizuzaror_base::Task<Queue> distributed_message(Client client) {
        const auto queues = m_device_queues;
        const HubQueueLimits limits = m_limits;
        std::optional<Queue> known;
        {
            auto shared = co_await queues->read();
            if (const auto found = shared->find(client); found != shared->end())
                known = found->second;
        }
        if (known) co_return std::move(*known);
        auto guard = co_await queues->write();
        const auto now = DeviceQueueLoad::Clock::now();
        std::erase_if(*guard, [&](const auto& entry) {
            return !(entry.first == client) && entry.second.load().expired(now, limits.m_offline);
        });
        auto found = guard->find(client);
        if (found == guard->end())
            found = guard->emplace(std::move(client), Queue::make(limits)).first;
        co_return found->second;
    }

    vizuzaror_base::Task<OnlineMap<Client>> online_map_set() {
        const auto online = m_online;
        auto guard = co_await online->read();
        co_return guard->m_online;
    }

    vizuzaror_base::Task<std::size_t> queue_count() {
        const auto queues = m_device_queues;
        auto guard = co_await queues->read();
        co_return guard->size();
    }

    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::map<Client, Queue>>> m_device_queues;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<OnlineRecord<Client>>> m_online;
    HubQueueLimits m_limits;
};

// The process's one DistributedServer of a packet type, and its operations.
template <class Client, class Packet>
struct DistributedGlobalServer {
    using Server = DistributedServer<Client, Packet>;

    // Made on first request with the limits of the "web-socket-hub-limits" setting.
    static vizuzaror_base::Task<std::shared_ptr<Server>> once_ref_cell_server_distributed() {
        co_return co_await vizuzaror_base::GlobalRefAsync::get_ref_async<Server>(
            std::make_shared<const std::function<std::shared_ptr<Server>()>>([] {
                const auto setting =
                    ContextSharedWebSocketHubLimits::once_cell_element_arc_default();
                return std::make_shared<Server>(
                    HubQueueLimits{setting->m_queue_packets, setting->m_queue_bytes,
                                   std::chrono::seconds(setting->m_offline_sec)});
            }));
    }
    static vizuzaror_base::Task<void> once_ref_cell_server_device_online(Client client) {
        auto server = co_await once_ref_cell_server_distributed();
        co_await server->device_online(std::move(client));
    }
    static vizuzaror_base::Task<void> once_ref_cell_server_device_offline(Client client) {
        auto server = co_await once_ref_cell_server_distributed();
        co_await server->device_offline(std::move(client));
    }
    static vizuzaror_base::Task<typename Server::Queue> once_ref_cell_server_msg_distributed(
        Client client) {
        auto server = co_await once_ref_cell_server_distributed();
        co_return co_await server->distributed_message(std::move(client));
    }
    static vizuzaror_base::Task<OnlineMap<Client>> once_ref_cell_server_device_online_map_set() {
        auto server = co_await once_ref_cell_server_distributed();
        co_return co_await server->online_map_set();
    }
};

}  // namespace vudo_web_socket

template <class Client, class Packet>
struct vizuzaror_base::TypeNameOf<vudo_web_socket::DistributedServer<Client, Packet>> {
    static std::string full_name() {
        return "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
               "component_web_socket_both::web_socket_distributed::DistributedServer<" +
               full_type_name<Client>() + ", " + full_type_name<Packet>() + ">";
    }
};
