// The body queue between a connection and its reader: when a waiting reader is woken, and which
// buffers the queue's chunks start in.

#include "vudo_web_client/quic/body_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using vudo_web_client::BodyChunk;
using vudo_web_client::BodyItem;
using vudo_web_client::BodyQueueReceiver;
using vudo_web_client::BodyQueueSender;
using vudo_web_client::BodyWakeHold;
using Clock = std::chrono::steady_clock;

struct CountingTarget final : vizuzaror_base::WakeTarget {
    std::atomic<int> wakes{0};
    void wake() noexcept override { ++wakes; }
};

// A reader that polls the queue the way a task does, counting the wakes it gets.
struct Reader {
    std::shared_ptr<CountingTarget> target = std::make_shared<CountingTarget>();
    vizuzaror_base::Waker waker{target};

    // One poll: the item when one is there, nothing (the waker left behind) when none is.
    std::optional<std::optional<BodyItem>> poll(BodyQueueReceiver& queue) {
        vizuzaror_base::Context cx(waker);
        auto recv = queue.recv();
        auto polled = recv.poll(cx);
        if (polled.is_pending()) return std::nullopt;
        return polled.take();
    }
};

// The chunk that one poll takes; nothing when the poll finds none, or another item.
std::optional<std::vector<std::uint8_t>> take_chunk(Reader& reader, BodyQueueReceiver& queue) {
    auto polled = reader.poll(queue);
    if (!polled || !*polled || !**polled || !***polled) return std::nullopt;
    return std::move(****polled);
}

BodyItem bytes(std::size_t size, std::uint8_t value) {
    return BodyItem(BodyChunk(std::vector<std::uint8_t>(size, value)));
}

TEST(BodyQueue, AWaitingReaderIsWokenForABurstOnceItIsDueOrLarge) {
    auto [sender, queue] = vudo_web_client::body_queue();
    Reader reader;
    ASSERT_FALSE(reader.poll(queue));

    // Small chunks wait for the connection's release, which tells when they are due.
    const Clock::time_point before = Clock::now();
    ASSERT_TRUE(sender->push(bytes(1200, 1)));
    ASSERT_TRUE(sender->push(bytes(1200, 2)));
    EXPECT_EQ(reader.target->wakes, 0);
    const auto due = sender->release_wake(before);
    ASSERT_TRUE(due);
    EXPECT_GE(*due, before + BodyWakeHold::kHold);
    EXPECT_LE(*due, Clock::now() + BodyWakeHold::kHold);
    EXPECT_EQ(reader.target->wakes, 0);
    EXPECT_FALSE(sender->release_wake(*due));
    EXPECT_EQ(reader.target->wakes, 1);
    // Nothing more is held: a second release wakes nobody.
    EXPECT_FALSE(sender->release_wake(*due));
    EXPECT_EQ(reader.target->wakes, 1);
    auto joined = take_chunk(reader, queue);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->size(), 2400u);
    EXPECT_EQ((*joined)[1200], 2);

    // Enough bytes wake the reader at once, and so do the end and an error.
    ASSERT_FALSE(reader.poll(queue));
    ASSERT_TRUE(sender->push(bytes(BodyWakeHold::kWakeBytes, 3)));
    EXPECT_EQ(reader.target->wakes, 2);
    ASSERT_TRUE(reader.poll(queue));
    ASSERT_FALSE(reader.poll(queue));
    ASSERT_TRUE(sender->push(BodyItem(BodyChunk())));
    EXPECT_EQ(reader.target->wakes, 3);
    ASSERT_TRUE(reader.poll(queue));
    ASSERT_FALSE(reader.poll(queue));
    ASSERT_TRUE(sender->push(std::unexpected(VIZ_ERR("reset error: 256"))));
    EXPECT_EQ(reader.target->wakes, 4);
    EXPECT_FALSE(sender->release_wake(Clock::now() + std::chrono::hours(1)));
}

TEST(BodyQueue, ChunksStartInBuffersTheReaderGaveBack) {
    auto [sender, queue] = vudo_web_client::body_queue();
    Reader reader;
    ASSERT_TRUE(sender->push(bytes(1500, 1)));
    auto first = take_chunk(reader, queue);
    ASSERT_TRUE(first);
    std::vector<std::uint8_t> buffer = std::move(*first);
    EXPECT_GE(buffer.capacity(), BodyQueueSender::kChunkMaxBytes);
    const std::uint8_t* memory = buffer.data();
    queue.give_back(std::move(buffer));

    ASSERT_TRUE(sender->push(bytes(700, 2)));
    auto second = take_chunk(reader, queue);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second).data(), memory);
    EXPECT_EQ((*second), std::vector<std::uint8_t>(700, 2));

    // A buffer without a chunk's capacity is not kept; a chunk of the full size goes as it is.
    queue.give_back(std::vector<std::uint8_t>(100));
    std::vector<std::uint8_t> whole(BodyQueueSender::kChunkMaxBytes, 4);
    const std::uint8_t* whole_memory = whole.data();
    ASSERT_TRUE(sender->push(BodyItem(BodyChunk(std::move(whole)))));
    auto third = take_chunk(reader, queue);
    ASSERT_TRUE(third);
    EXPECT_EQ((*third).data(), whole_memory);
    ASSERT_TRUE(sender->push(bytes(10, 5)));
    auto fourth = take_chunk(reader, queue);
    ASSERT_TRUE(fourth);
    EXPECT_GE((*fourth).capacity(), BodyQueueSender::kChunkMaxBytes);
}

}  // namespace
