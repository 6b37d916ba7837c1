#pragma once
// One stream's body queue between its connection (the one sender) and its reader: chunks in
// arrival order, the end marker (an empty chunk) at the stream's FIN, or an error when the body
// cannot be complete (reset, connection closed or lost). Pushing never waits: the queue holds at
// most the stream's flow-control window, because the connection credits the peer only for the
// bytes its reader took. A chunk that follows a chunk is appended to it up to kChunkMaxBytes, so
// tiny frames do not make tiny chunks; a chunk starts in a buffer of that capacity, one that the
// reader gave back when there is one, so that the body's bytes land in memory already in use
// instead of fresh pages. A waiting reader is woken at once for the end marker and an error, and
// for chunks as BodyWakeHold says (a burst waiting, or bytes held their time); a held wake is
// released by the connection (release_wake) when it is about to wait for datagrams, so that a
// reader is woken once per burst rather than once per packet and a slow body still reaches it
// within the hold.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_client/quic/body_wake_hold.hpp"

namespace vudo_web_client {

using BodyChunk = std::optional<std::vector<std::uint8_t>>;
using BodyItem = vizuzaror_base::CrateResult<BodyChunk>;

namespace detail {
struct BodyQueueState {
    std::mutex mutex;
    std::deque<BodyItem> items;
    std::size_t queued_bytes = 0;
    bool sender_gone = false;
    bool receiver_gone = false;
    BodyWakeHold hold;
    vizuzaror_base::Waker waker;
    std::vector<std::vector<std::uint8_t>> spare;
};
}  // namespace detail

class BodyQueueSender {
  public:
    static constexpr std::size_t kChunkMaxBytes = 1'048'576;
    // Buffers given back that the queue keeps for its next chunks.
    static constexpr std::size_t kSpareBuffers = 32;

    explicit BodyQueueSender(std::shared_ptr<detail::BodyQueueState> state)
        : state_(std::move(state)) {}
    BodyQueueSender(const BodyQueueSender&) = delete;
    BodyQueueSender& operator=(const BodyQueueSender&) = delete;
    ~BodyQueueSender();

    // Queues the item; gives it back when the reader has gone.
    std::expected<void, BodyItem> push(BodyItem item);
    // Queues a copy of the bytes as a chunk; false when the reader has gone.
    bool push_bytes(std::span<const std::uint8_t> bytes);
    // Wakes the reader for chunks whose hold is due at `now`; otherwise gives when the held wake
    // is due (nothing when none is held).
    std::optional<std::chrono::steady_clock::time_point> release_wake(
        std::chrono::steady_clock::time_point now);
    std::size_t queued_bytes() const;

  private:
    std::shared_ptr<detail::BodyQueueState> state_;
};

class BodyQueueReceiver {
  public:
    explicit BodyQueueReceiver(std::shared_ptr<detail::BodyQueueState> state)
        : state_(std::move(state)) {}
    BodyQueueReceiver(BodyQueueReceiver&&) noexcept = default;
    BodyQueueReceiver& operator=(BodyQueueReceiver&&) noexcept = default;
    ~BodyQueueReceiver();

    // The next item, or nothing once the sender has gone and the queue is empty.
    class Recv {
      public:
        explicit Recv(detail::BodyQueueState* state) : state_(state) {}
        vizuzaror_base::Poll<std::optional<BodyItem>> poll(vizuzaror_base::Context& cx);

      private:
        detail::BodyQueueState* state_;
    };
    Recv recv() { return Recv(state_.get()); }
    // Hands a chunk's buffer back for the queue's next chunks (kept when it has the capacity of
    // one and fewer than kSpareBuffers wait).
    void give_back(std::vector<std::uint8_t> buffer);

  private:
    std::shared_ptr<detail::BodyQueueState> state_;
};

std::pair<std::shared_ptr<BodyQueueSender>, BodyQueueReceiver> body_queue();

}  // namespace vudo_web_client
