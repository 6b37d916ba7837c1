#pragma once
// One device identity's outgoing queue on a hub: packets wait in it, in push order, until a
// connection of exactly that identity writes them, and the queue outlives its connections; what a
// connection took but did not write whole goes back to the front for the next one. It is
// bounded by packets and bytes: a push past either bound drops the packet and writes an error
// record at most once a second per queue. Pushing never waits.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/async/waker.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/trait_data_stream_packet.hpp"

namespace vudo_web_socket {

struct HubQueueLimits {
    std::uint64_t m_packets = 65536;
    std::uint64_t m_bytes = 256ull << 20;
    // How long a queue without a connection is kept.
    std::chrono::steady_clock::duration m_offline = std::chrono::minutes(10);
};

template <class Packet>
struct QueuedPacket {
    Packet m_packet;
    std::size_t m_bytes = 0;
    // The packet's message as it arrived, when it is what writing the packet would give.
    std::vector<std::uint8_t> m_wire;
};

// The load of one queue, shared by every copy of its handle.
struct DeviceQueueLoad {
    using Clock = std::chrono::steady_clock;
    std::atomic<std::uint64_t> m_packets{0};
    std::atomic<std::uint64_t> m_bytes{0};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint32_t> m_connections{0};
    // When the last connection ended (or the queue was made).
    std::atomic<Clock::rep> m_idle_since{Clock::now().time_since_epoch().count()};
    std::atomic<Clock::rep> m_last_drop_record{std::numeric_limits<Clock::rep>::min()};
    // The open connections by their turn, the order they started in, each with the waker of its
    // write loop while that waits for its turn. Only the latest writes: a client that reconnects
    // gets its packets on its new connection while the old one still closes, so what went to the
    // old one comes before what goes to the new one. When the latest ends, the one before it
    // writes again.
    std::mutex m_writers_mutex;
    std::uint64_t m_writers_started = 0;
    std::map<std::uint64_t, vizuzaror_base::Waker> m_writers;

    bool expired(Clock::time_point now, Clock::duration offline) const {
        return m_connections.load() == 0 &&
               now - Clock::time_point(Clock::duration(m_idle_since.load())) > offline;
    }
};

// A shared handle: copies refer to one queue.
template <class Client, class Packet>
class DeviceQueue {
  public:
    using Item = QueuedPacket<Packet>;
    using Receiver = vizuzaror_base::UnboundedReceiver<Item>;
    using ReceiverGuard = vizuzaror_base::AsyncWriteGuard<Receiver>;

    static DeviceQueue make(HubQueueLimits limits) {
        auto [sender, receiver] = vizuzaror_base::unbounded_channel<Item>();
        return DeviceQueue(
            std::move(sender),
            std::make_shared<vizuzaror_base::AsyncRwLock<Receiver>>(std::move(receiver)),
            std::make_shared<DeviceQueueLoad>(), limits);
    }

    // Queues the packet (with its message as it arrived, if that may be written as it is), or
    // drops it when the queue is at a bound (success either way); fails only when the queue's
    // receiver is gone.
    vizuzaror_base::CrateResult<void> push(const Client& target, Packet packet,
                                           std::vector<std::uint8_t> wire = {}) {
        // A packet kept with its message weighs that message, which it would be written as.
        const std::size_t bytes =
            wire.empty() ? TraitDataStreamPacket<Packet>::byte_size(packet) : wire.size();
        if (!admit(bytes)) {
            record_drop(target);
            return {};
        }
        return send(std::move(packet), bytes, std::move(wire));
    }

    // Queues the packet, or refuses it with the bound it would pass.
    vizuzaror_base::CrateResult<void> push_or_refuse(Packet packet) {
        const std::size_t bytes = TraitDataStreamPacket<Packet>::byte_size(packet);
        if (!admit(bytes)) {
            return std::unexpected(
                VIZ_ERR("queue full, limits: " + std::to_string(limits_.m_packets) + " packets, " +
                        std::to_string(limits_.m_bytes) + " bytes"));
        }
        return send(std::move(packet), bytes);
    }

    // A packet the connection took out of the queue no longer counts against its bounds.
    void taken(const Item& item) const { release(1, item.m_bytes); }

    // Puts packets that a connection took but did not write whole back in front of the queue,
    // in their order, through the receiver it holds: the identity's next write takes them first.
    // They count against the bounds again and are never dropped for them.
    void give_back(Receiver& receiver, std::vector<Item> items) const {
        std::uint64_t bytes = 0;
        for (const Item& item : items) bytes += item.m_bytes;
        load_->m_packets.fetch_add(items.size());
        load_->m_bytes.fetch_add(bytes);
        receiver.put_back(std::move(items));
    }

    // Counts a connection in; its turn among the queue's writers.
    std::uint64_t connection_started() const {
        load_->m_connections.fetch_add(1);
        const std::lock_guard lock(load_->m_writers_mutex);
        const std::uint64_t turn = ++load_->m_writers_started;
        load_->m_writers.emplace(turn, vizuzaror_base::Waker());
        return turn;
    }
    void connection_ended(std::uint64_t turn) const {
        load_->m_idle_since.store(DeviceQueueLoad::Clock::now().time_since_epoch().count());
        load_->m_connections.fetch_sub(1);
        vizuzaror_base::Waker next;
        {
            const std::lock_guard lock(load_->m_writers_mutex);
            load_->m_writers.erase(turn);
            if (!load_->m_writers.empty()) next = std::move(load_->m_writers.rbegin()->second);
        }
        next.wake();
    }

    // Whether no connection that started after the turn's is open.
    bool latest_writer(std::uint64_t turn) const {
        const std::lock_guard lock(load_->m_writers_mutex);
        return !load_->m_writers.empty() && load_->m_writers.rbegin()->first == turn;
    }

    // Ready once no connection that started after the turn's is open.
    class WriterTurn {
      public:
        WriterTurn(std::shared_ptr<DeviceQueueLoad> load, std::uint64_t turn)
            : load_(std::move(load)), turn_(turn) {}
        vizuzaror_base::Poll<void> poll(vizuzaror_base::Context& cx) {
            const std::lock_guard lock(load_->m_writers_mutex);
            const auto mine = load_->m_writers.find(turn_);
            if (mine == load_->m_writers.end() || std::next(mine) == load_->m_writers.end())
                return vizuzaror_base::Poll<void>::ready();
            mine->second = cx.waker();
            return vizuzaror_base::kPending;
        }

      private:
        std::shared_ptr<DeviceQueueLoad> load_;
        std::uint64_t turn_;
    };
    WriterTurn writer_turn(std::uint64_t turn) const { return WriterTurn(load_, turn); }

    vizuzaror_base::AsyncRwLock<Receiver>& receiver() const { return *receiver_; }
    const DeviceQueueLoad& load() const { return *load_; }

  private:
    DeviceQueue(vizuzaror_base::UnboundedSender<Item> sender,
                std::shared_ptr<vizuzaror_base::AsyncRwLock<Receiver>> receiver,
                std::shared_ptr<DeviceQueueLoad> load, HubQueueLimits limits)
        : sender_(std::move(sender)),
          receiver_(std::move(receiver)),
          load_(std::move(load)),
          limits_(limits) {}

    // Counts the packet in, unless that passes a bound.
    bool admit(std::size_t bytes) const {
        DeviceQueueLoad& load = *load_;
        const bool over_packets = load.m_packets.fetch_add(1) + 1 > limits_.m_packets;
        const bool over_bytes = load.m_bytes.fetch_add(bytes) + bytes > limits_.m_bytes;
        if (!over_packets && !over_bytes) return true;
        release(1, bytes);
        return false;
    }

    vizuzaror_base::CrateResult<void> send(Packet packet, std::size_t bytes,
                                           std::vector<std::uint8_t> wire = {}) {
        auto sent = sender_.send(Item{std::move(packet), bytes, std::move(wire)});
        if (sent) return {};
        release(1, bytes);
        return std::unexpected(
            VIZ_ERR("once_ref_cell_server_msg_distributed send error: SendError { .. }, " +
                    sent.error().m_packet.debug_render(true)));
    }

    void release(std::uint64_t packets, std::uint64_t bytes) const {
        load_->m_packets.fetch_sub(packets);
        load_->m_bytes.fetch_sub(bytes);
    }

    void record_drop(const Client& target) const {
        using Clock = DeviceQueueLoad::Clock;
        const std::uint64_t dropped = load_->m_dropped.fetch_add(1) + 1;
        const Clock::rep now = Clock::now().time_since_epoch().count();
        Clock::rep last = load_->m_last_drop_record.load();
        const Clock::rep second =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
        if (last != std::numeric_limits<Clock::rep>::min() && now - last < second) return;
        if (!load_->m_last_drop_record.compare_exchange_strong(last, now)) return;
        VIZ_LOG_ERROR(
            "device queue full, packets dropped: {}, limits: {} packets, {} bytes, target: {}",
            dropped, limits_.m_packets, limits_.m_bytes, target.debug_render(false));
    }

    vizuzaror_base::UnboundedSender<Item> sender_;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<Receiver>> receiver_;
    std::shared_ptr<DeviceQueueLoad> load_;
    HubQueueLimits limits_;
};

}  // namespace vudo_web_socket
