// The write loop of a hub connection against a stream whose socket takes only part of a write:
// what a connection took but did not write whole goes back in front of its identity's queue, in
// order, for the next connection, and no other write of the identity starts before it is back.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client_core/data_stream_socket.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using Queue = DeviceQueue<ProtoClientInfo, ProtoPacketData>;
using Loop = DataStreamSocket<ProtoPacketData>;
constexpr std::size_t kAll = static_cast<std::size_t>(-1);

// How one write ends: the socket takes `whole` messages whole (and a piece of the next one), and
// the write fails when it did not take them all; a held write ends only when the test says.
struct WriteEnd {
    std::size_t whole = kAll;
    bool held = false;
};

struct FakeStream {
    struct State {
        std::deque<WriteEnd> ends;
        // The contexts of the messages that went out whole, in order.
        std::vector<std::string> delivered;
        // A held write: its messages and the signal that ends it.
        std::shared_ptr<OutgoingMessages> held;
        std::optional<vizuzaror_base::OneshotSender<int>> release;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    static std::string context_of(const std::vector<std::uint8_t>& message) {
        auto packet = TraitDataStreamPacket<ProtoPacketData>::from_msg_received(
            WebSocketMessage{WebSocketMessage::Kind::Binary, message});
        return packet ? packet->m_packet.context_id : "undecodable";
    }

    // Settles the write with `whole` messages taken and lets go of it.
    static bool settle(State& state, OutgoingMessages& messages, std::size_t whole) {
        const std::size_t taken = std::min(whole, messages.m_messages.size());
        for (std::size_t i = 0; i < taken; ++i)
            state.delivered.push_back(context_of(messages.m_messages[i]));
        messages.m_whole = taken;
        return taken == messages.m_messages.size();
    }

    Task<CrateResult<void>> write_messages(std::shared_ptr<OutgoingMessages> messages,
                                           std::chrono::steady_clock::duration) const {
        const auto shared = state;
        WriteEnd end = shared->ends.empty() ? WriteEnd{} : shared->ends.front();
        if (!shared->ends.empty()) shared->ends.pop_front();
        if (end.held) {
            auto [sender, receiver] = vizuzaror_base::oneshot_channel<int>();
            shared->held = std::move(messages);
            shared->release.emplace(std::move(sender));
            (void)co_await receiver;
            co_return std::unexpected(VIZ_ERR("held write ended"));
        }
        if (!settle(*shared, *messages, end.whole))
            co_return std::unexpected(VIZ_ERR("Broken pipe"));
        co_return CrateResult<void>{};
    }
};

ProtoPacketData packet(const std::string& context) {
    ProtoPacketData p;
    p.client_info.client_type = 0;
    p.client_info.client_id = "sender";
    p.context_id = context;
    return p;
}

std::vector<std::string> contexts(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("p" + std::to_string(i));
    return out;
}

template <class F>
auto poll_once(F& future) {
    vizuzaror_base::Waker none;
    vizuzaror_base::Context cx(none);
    return future.poll(cx);
}

const ProtoClientInfo kTarget = [] {
    ProtoClientInfo info;
    info.client_type = 11;
    info.client_id = "dup";
    return info;
}();

// A connection whose write fails after some whole messages: the next connection writes the rest
// first, then what was queued meanwhile, and the queue's load counts them again.
TEST(WriteLoop, WhatAFailedWriteDidNotSendGoesFirstToTheNextConnection) {
    for (const std::size_t whole : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE(whole);
        auto queue = Queue::make(HubQueueLimits{});
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(queue.push(kTarget, packet("p" + std::to_string(i))));
        FakeStream old_connection;
        old_connection.state->ends.push_back({whole, false});
        auto ended = vizuzaror_base::park_on_future(
            Loop::write_loop(old_connection, queue, std::chrono::seconds(1)));
        ASSERT_FALSE(ended);
        EXPECT_NE(ended.error().detailed().find("tx_to_remote error: "), std::string::npos);
        EXPECT_EQ(old_connection.state->delivered, contexts(1, static_cast<int>(whole)));
        EXPECT_EQ(queue.load().m_packets.load(), 6 - whole);
        ASSERT_TRUE(queue.push(kTarget, packet("p7")));

        FakeStream new_connection;
        auto loop = Loop::write_loop(new_connection, queue, std::chrono::seconds(1));
        EXPECT_TRUE(poll_once(loop).is_pending());
        EXPECT_EQ(new_connection.state->delivered, contexts(static_cast<int>(whole) + 1, 7));
        EXPECT_EQ(queue.load().m_packets.load(), 0u);
    }
}

// A connection whose loop is dropped while its write is in progress keeps the queue until the
// write has ended; then what it did not send goes to the next connection, in order, and nothing
// twice.
TEST(WriteLoop, ADroppedWriteKeepsTheQueueUntilItEndsAndGivesBackTheRest) {
    auto queue = Queue::make(HubQueueLimits{});
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(queue.push(kTarget, packet("p" + std::to_string(i))));
    FakeStream old_connection;
    old_connection.state->ends.push_back({0, true});
    {
        auto loop = Loop::write_loop(old_connection, queue, std::chrono::seconds(1));
        EXPECT_TRUE(poll_once(loop).is_pending());
    }
    ASSERT_TRUE(old_connection.state->held);
    ASSERT_TRUE(queue.push(kTarget, packet("p5")));

    FakeStream new_connection;
    auto loop = Loop::write_loop(new_connection, queue, std::chrono::seconds(1));
    EXPECT_TRUE(poll_once(loop).is_pending());
    EXPECT_TRUE(new_connection.state->delivered.empty()) << "wrote before the held write ended";

    FakeStream::settle(*old_connection.state, *old_connection.state->held, 1);
    old_connection.state->held.reset();
    EXPECT_TRUE(poll_once(loop).is_pending());
    EXPECT_EQ(old_connection.state->delivered, contexts(1, 1));
    EXPECT_EQ(new_connection.state->delivered, contexts(2, 5));
}

// Of two connections of one identity, only the later one writes (a packet the earlier one took
// meanwhile goes back); once the later one has ended, the earlier one writes again.
TEST(WriteLoop, OnlyTheLatestConnectionOfAnIdentityWrites) {
    auto queue = Queue::make(HubQueueLimits{});
    const std::uint64_t first_turn = queue.connection_started();
    FakeStream older;
    auto old_loop = Loop::write_loop(older, queue, std::chrono::seconds(1), first_turn);
    EXPECT_TRUE(poll_once(old_loop).is_pending());
    ASSERT_TRUE(queue.push(kTarget, packet("p1")));
    const std::uint64_t second_turn = queue.connection_started();
    FakeStream newer;
    {
        auto new_loop = Loop::write_loop(newer, queue, std::chrono::seconds(1), second_turn);
        EXPECT_TRUE(poll_once(new_loop).is_pending());
        ASSERT_TRUE(queue.push(kTarget, packet("p2")));
        EXPECT_TRUE(poll_once(old_loop).is_pending());
        EXPECT_TRUE(poll_once(new_loop).is_pending());
        EXPECT_TRUE(older.state->delivered.empty());
        EXPECT_EQ(newer.state->delivered, contexts(1, 2));
    }
    queue.connection_ended(second_turn);
    ASSERT_TRUE(queue.push(kTarget, packet("p3")));
    EXPECT_TRUE(poll_once(old_loop).is_pending());
    EXPECT_EQ(older.state->delivered, contexts(3, 3));
    EXPECT_EQ(newer.state->delivered, contexts(1, 2));
}

}  // namespace
