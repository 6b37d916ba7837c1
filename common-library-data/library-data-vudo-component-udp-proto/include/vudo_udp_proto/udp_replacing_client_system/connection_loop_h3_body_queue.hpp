#pragma once
// One stream's body queue between its connection (the one sender) and its reader: chunks in
// arrival order, the end marker (an empty chunk) at the stream's FIN, or an error when the body
// cannot be complete (reset, connection closed or lost). Pushing never waits: the queue holds at
// most the stream's flow-control window, because the connection credits the peer only for the
// bytes its reader took (ConnectionLoopH3Wake). A chunk that follows a chunk is appended to it
// up to kChunkMaxBytes, so tiny frames do not make tiny chunks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_udp_proto {

using BodyChunk = std::optional<std::vector<std::uint8_t>>;
using BodyItem = vizuzaror_base::CrateResult<BodyChunk>;

namespace detail {
struct BodyQueueState {
    std::mutex mutex;
    std::deque<BodyItem> items;
    std::size_t queued_bytes = 0;
    bool sender_gone = false;
    bool receiver_gone = false;
    vizuzaror_base::Waker waker;
};
}  // namespace detail

class BodyQueueSender {
  public:
    static constexpr std::size_t kChunkMaxBytes = 1'048'576;

    explicit BodyQueueSender(std::shared_ptr<detail::BodyQueueState> state)
        : state_(std::move(state)) {}
    BodyQueueSender(const BodyQueueSender&) = delete;
    BodyQueueSender& operator=(const BodyQueueSender&) = delete;
    ~BodyQueueSender();

    // Queues the item; gives it back when the reader has gone.
    std::expected<void, BodyItem> push(BodyItem item);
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

  private:
    std::shared_ptr<detail::BodyQueueState> state_;
};

std::pair<std::shared_ptr<BodyQueueSender>, BodyQueueReceiver> body_queue();

}  // namespace vudo_udp_proto
