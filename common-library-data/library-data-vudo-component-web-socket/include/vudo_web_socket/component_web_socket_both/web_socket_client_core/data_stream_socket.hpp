#pragma once
// The loops of one hub connection, server or client side: the read loop decodes each binary
// message into a packet (a ReceivedPacket) and hands it on, waiting for that to finish before it
// reads again; the write loop waits for the connection's queue, holding the queue receiver's lock
// while it waits, takes every packet queued by then (up to a batch's bounds) and writes them in
// order, each as one binary message, in one write. It keeps the lock until that write has ended,
// even when the loop is dropped meanwhile: the messages that did not go out whole go back in
// front of the queue, in order, before another connection of the identity can take anything, so
// nothing is lost when a connection ends and the identity's packets still leave in queue order.
// Of two connections of one identity (a client that reconnects before the hub has seen its old
// connection end), only the later one writes.
// Both run as two futures of the connection's one task; the first to end ends the other and
// gives the connection's result.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/web_socket_message.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_distributed/server_process.hpp"

namespace vudo_web_socket {

// Stream: read_message() gives a message, nothing at the end of the stream, or a failure;
// write_messages(outgoing messages, time limit) sends binary messages in one write and sets how
// many went out whole before it lets go of them. Queue: receiver() (an async read-write lock over
// the queue's receiver), taken(item) and give_back(receiver, items).

// One write's messages and the queue's receiver, held from the taking of the first packet until
// the write has ended; the messages that did not go out whole then go back to the queue.
template <class Queue>
struct QueueWrite final : OutgoingMessages {
    QueueWrite(Queue queue, typename Queue::ReceiverGuard receiver)
        : m_queue(std::move(queue)), m_receiver(std::move(receiver)) {}
    ~QueueWrite() override {
        if (m_whole >= m_messages.size()) return;
        std::vector<typename Queue::Item> back;
        back.reserve(m_messages.size() - m_whole);
        for (std::size_t i = m_whole; i < m_messages.size(); ++i)
            back.push_back({{}, m_bytes[i], std::move(m_messages[i])});
        m_queue.give_back(*m_receiver, std::move(back));
    }

    Queue m_queue;
    typename Queue::ReceiverGuard m_receiver;
    // Each message's weight in the queue's bounds.
    std::vector<std::size_t> m_bytes;
};

template <class Packet>
struct DataStreamSocket {
    using Trait = TraitDataStreamPacket<Packet>;
    using Client = typename Trait::Client;

    // The bounds of one write: a batch closes at either, so a queue that fills faster than it
    // drains still goes out in writes of bounded size, each under the write time limit.
    static constexpr std::size_t kBatchPackets = 256;
    static constexpr std::size_t kBatchBytes = 1u << 20;

    template <class Stream, class OnPacket>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> read_loop(Stream stream,
                                                                             OnPacket on_packet) {
        for (;;) {
            auto message = co_await stream.read_message();
            if (!message) {
                co_return std::unexpected(
                    VIZ_ERR("message_from_remote error: " + message.error().detailed()));
            }
            if (!*message) co_return vizuzaror_base::CrateResult<void>{};
            auto packet = Trait::from_msg_received(std::move(**message));
            if (!packet) co_return std::unexpected(std::move(packet.error()));
            if (vizuzaror_base::log_level_passes(vizuzaror_base::LogLevel::Trace,
                                                 vizuzaror_base::LogFacade::max_level())) {
                VIZ_LOG_TRACE("server packet received: {}", Trait::trace_text(packet->m_packet));
            }
            auto processed = co_await on_packet(std::move(*packet));
            if (!processed) {
                VIZ_LOG_ERROR("{}", processed.error().detailed());
                co_return processed;
            }
        }
    }

    // With a turn (a hub connection's, from connection_started), the loop writes only while no
    // later connection of the identity is open, and waits for its turn again otherwise.
    template <class Stream, class Queue>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> write_loop(
        Stream stream, Queue queue, std::chrono::steady_clock::duration time_limit,
        std::optional<std::uint64_t> turn = std::nullopt) {
        for (;;) {
            if (turn) co_await queue.writer_turn(*turn);
            auto write =
                std::make_shared<QueueWrite<Queue>>(queue, co_await queue.receiver().write());
            auto& receiver = *write->m_receiver;
            auto first = co_await receiver.recv();
            if (!first) co_return vizuzaror_base::CrateResult<void>{};
            // A later connection of the identity opened while this one waited: the packet is its.
            if (turn && !queue.latest_writer(*turn)) {
                std::vector<typename Queue::Item> back;
                back.push_back(std::move(*first));
                receiver.put_back(std::move(back));
                continue;
            }
            // Each packet becomes its message as it is taken, so the batch holds only messages:
            // its packets are not moved again. A packet that cannot be encoded closes the batch;
            // the ones behind it stay queued.
            std::optional<vizuzaror_base::CrateError> unencoded;
            auto take = [&](typename Queue::Item& item) {
                queue.taken(item);
                if (item.m_wire.empty()) {
                    auto bytes = Trait::to_msg(item.m_packet);
                    if (!bytes) {
                        VIZ_LOG_ERROR("{}", bytes.error().detailed());
                        unencoded = std::move(bytes.error());
                        return false;
                    }
                    item.m_wire = std::move(*bytes);
                }
                write->m_messages.push_back(std::move(item.m_wire));
                write->m_bytes.push_back(item.m_bytes);
                return true;
            };
            std::size_t bytes = first->m_bytes;
            std::size_t count = 1;
            if (take(*first)) {
                while (count < kBatchPackets && bytes < kBatchBytes) {
                    auto next = receiver.try_recv();
                    if (!next) break;
                    bytes += next->m_bytes;
                    ++count;
                    if (!take(*next)) break;
                }
            }
            // The packets before one that cannot be encoded still go out, in order.
            if (!write->m_messages.empty()) {
                auto written = co_await stream.write_messages(write, time_limit);
                if (!written) {
                    co_return std::unexpected(
                        VIZ_ERR("tx_to_remote error: " + written.error().detailed()));
                }
            }
            if (unencoded) co_return std::unexpected(std::move(*unencoded));
        }
    }

    template <class Stream, class Queue, class OnPacket>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> connect_stream_socket_base(
        Stream stream, Queue queue, OnPacket on_packet,
        std::chrono::steady_clock::duration write_time_limit,
        std::optional<std::uint64_t> turn = std::nullopt) {
        auto first = co_await vizuzaror_base::race(
            read_loop(stream, std::move(on_packet)),
            write_loop(stream, std::move(queue), write_time_limit, turn));
        co_return std::visit([](auto& result) { return std::move(result); }, first);
    }

    // The server instance: each packet goes to the hub's routing as a packet of `connection`.
    template <class Stream>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> connect_stream_socket_server(
        std::shared_ptr<DistributedServer<Client, Packet>> server, Stream stream, Client connection,
        typename DistributedServer<Client, Packet>::Queue queue,
        std::chrono::steady_clock::duration write_time_limit, std::uint64_t turn) {
        auto on_packet = [server, connection](ReceivedPacket<Packet> received) {
            return server_process_packet_content<Packet>(
                server, connection, std::move(received.m_packet), std::move(received.m_wire));
        };
        co_return co_await connect_stream_socket_base(std::move(stream), std::move(queue),
                                                      std::move(on_packet), write_time_limit, turn);
    }
};

}  // namespace vudo_web_socket
