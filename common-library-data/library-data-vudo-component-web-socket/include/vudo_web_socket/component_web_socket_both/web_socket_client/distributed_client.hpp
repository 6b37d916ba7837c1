#pragma once
// The client side's shared state, one record per process and packet type in the registry: which
// (identity, hub address) pairs have had their reconnecting loop started and with what outcome,
// the launcher of each pair, and the packet handlers that every client connection of the process
// offers each received packet to. Each field has its own asynchronous lock; no operation holds
// two of them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/global_ref_async.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_distributed/device_queue.hpp"

namespace vudo_web_socket {

// One packet as a handler gets it: the sender part and the shared envelope.
template <class Packet>
struct DataStreamPacketClientSideOf {
    using Trait = TraitDataStreamPacket<Packet>;
    typename Trait::Meta m_meta;
    std::shared_ptr<const typename Trait::Envelope> m_packet_content_message;
};

template <class Packet>
using PacketHandler = std::function<vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>(
    DataStreamPacketClientSideOf<Packet>)>;

// The process's handler list; handlers are only ever appended.
template <class Packet>
using ClosureCenter = std::shared_ptr<
    vizuzaror_base::AsyncRwLock<std::vector<std::shared_ptr<const PacketHandler<Packet>>>>>;

// A client's outgoing queue: bounded like a hub's device queue, drained by its connection.
template <class Packet>
using ClientQueue = DeviceQueue<typename TraitDataStreamPacket<Packet>::Client, Packet>;

template <class Packet>
class ClientWebSocketLauncher;

template <class Packet>
class DistributedClient {
  public:
    using Trait = TraitDataStreamPacket<Packet>;
    using Pair = std::pair<typename Trait::Client, typename Trait::Remote>;
    // Starts a pair's reconnecting loop as a task of its own and says whether that worked.
    using LoopStarter = std::function<vizuzaror_base::CrateResult<void>()>;

    DistributedClient()
        : m_started(std::make_shared<vizuzaror_base::AsyncRwLock<
                        std::map<Pair, vizuzaror_base::CrateResult<void>>>>()),
          m_launchers(
              std::make_shared<
                  vizuzaror_base::AsyncRwLock<std::map<Pair, ClientWebSocketLauncher<Packet>>>>()),
          m_closure_center(std::make_shared<typename ClosureCenter<Packet>::element_type>()) {}

    // The process's record, made empty on first request.
    static vizuzaror_base::Task<std::shared_ptr<DistributedClient>>
    once_ref_cell_client_distributed() {
        co_return co_await vizuzaror_base::GlobalRefAsync::get_ref_async<DistributedClient>(
            std::make_shared<const std::function<std::shared_ptr<DistributedClient>()>>(
                [] { return std::make_shared<DistributedClient>(); }));
    }

    // Starts the pair's loop once; every later call gets the first call's outcome, and a failed
    // start is not retried.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> client_connected(Pair pair,
                                                                             LoopStarter start) {
        const auto started = m_started;
        auto guard = co_await started->write();
        if (const auto found = guard->find(pair); found != guard->end()) co_return found->second;
        auto outcome = start();
        if (!outcome)
            vizuzaror_base::BaseLogBuilder::log_message_both_file_console(
                "spawn_future_result error: " + outcome.error().detailed());
        guard->emplace(std::move(pair), outcome);
        co_return outcome;
    }

    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::map<Pair, vizuzaror_base::CrateResult<void>>>>
        m_started;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::map<Pair, ClientWebSocketLauncher<Packet>>>>
        m_launchers;
    ClosureCenter<Packet> m_closure_center;
};

}  // namespace vudo_web_socket

template <class Packet>
struct vizuzaror_base::TypeNameOf<vudo_web_socket::DistributedClient<Packet>> {
    static std::string full_name() {
        return "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
               "component_web_socket_both::web_socket_distributed::DistributedClient<" +
               full_type_name<typename vudo_web_socket::TraitDataStreamPacket<Packet>::Client>() +
               ">";
    }
};
