/*
 * Carries a response body from one sender to one receiver through a state they share under a
 * mutex. The sender appends chunks, an end or an error, and gathers small pieces into larger
 * buffers; the receiver polls them in order and may hand emptied buffers back for refilling.
 * Wakers are moved out under the lock and woken after it, so a woken reader does not run into a
 * mutex its waker still holds.
 */
#include "vudo_web_client/quic/body_queue.hpp"

#include <utility>

namespace vudo_web_client {

BodyQueueSender::~BodyQueueSender() {
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(state_->mutex);
        state_->sender_gone = true;
        waker = std::move(state_->waker);
    }
    waker.wake();
}

std::expected<void, BodyItem> BodyQueueSender::push(BodyItem item) {
    // True only for body bytes; an error or an empty optional takes the path below and is never
    // merged.
    const bool chunk = item && *item;
    // A chunk shorter than a whole one joins the queue's buffers.
    if (chunk && (*item)->size() < kChunkMaxBytes) {
        if (push_bytes(**item)) return {};
        // With the receiver gone, the caller gets its item back untouched.
        return std::unexpected(std::move(item));
    }
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_gone) return std::unexpected(std::move(item));
        if (chunk) state_->queued_bytes += (*item)->size();
        state_->items.push_back(std::move(item));
        // A whole chunk, an end or an error wakes the reader at once, so a wake held back for
        // small pieces is no longer needed.
        state_->hold.clear();
        waker = std::move(state_->waker);
    }
    waker.wake();
    return {};
}

bool BodyQueueSender::push_bytes(std::span<const std::uint8_t> bytes) {
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_gone) return false;
        state_->queued_bytes += bytes.size();
        auto& items = state_->items;
        // Joins only a chunk at the very back, which keeps the order around ends and errors. Were
        // the limit 100, a back buffer of 60 would take 40 more bytes, while 41 would start a new
        // one.
        const bool joins = !items.empty() && items.back() && *items.back() &&
                           (*items.back())->size() + bytes.size() <= kChunkMaxBytes;
        if (!joins) {
            std::vector<std::uint8_t> buffer;
            if (!state_->spare.empty()) {
                buffer = std::move(state_->spare.back());
                state_->spare.pop_back();
            } else {
                buffer.reserve(kChunkMaxBytes);
            }
            items.push_back(BodyItem(BodyChunk(std::move(buffer))));
        }
        auto& back = *items.back().value();
        back.insert(back.end(), bytes.begin(), bytes.end());
        // When the hold puts the wake off, the waker stays in the state for a later push,
        // release_wake or the sender's end.
        if (!state_->hold.wake_now(state_->queued_bytes, false, std::chrono::steady_clock::now()))
            return true;
        waker = std::move(state_->waker);
    }
    waker.wake();
    return true;
}

// Returns the instant still to wait for, so the caller can call again then; nothing when no wake
// is held or it was just given.
std::optional<std::chrono::steady_clock::time_point> BodyQueueSender::release_wake(
    std::chrono::steady_clock::time_point now) {
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(state_->mutex);
        const auto due = state_->hold.due();
        if (!due || *due > now) return due;
        state_->hold.clear();
        waker = std::move(state_->waker);
    }
    waker.wake();
    return std::nullopt;
}

std::size_t BodyQueueSender::queued_bytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->queued_bytes;
}

BodyQueueReceiver::~BodyQueueReceiver() {
    if (!state_) return;
    // Declared before the lock, so the swapped-out buffers are freed only after the mutex is
    // released.
    std::deque<BodyItem> unread;
    std::vector<std::vector<std::uint8_t>> spare;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    unread.swap(state_->items);
    spare.swap(state_->spare);
}

vizuzaror_base::Poll<std::optional<BodyItem>> BodyQueueReceiver::Recv::poll(
    vizuzaror_base::Context& cx) {
    vizuzaror_base::Waker replaced;
    std::lock_guard lock(state_->mutex);
    // Queued items go out before sender_gone is looked at, so what was pushed before the sender
    // went away is still delivered.
    if (!state_->items.empty()) {
        BodyItem item = std::move(state_->items.front());
        state_->items.pop_front();
        if (item && *item) state_->queued_bytes -= (*item)->size();
        return std::optional<BodyItem>(std::move(item));
    }
    if (state_->sender_gone) return std::optional<BodyItem>();
    // Stored under the same lock that found the queue empty, so a push cannot slip in between and
    // leave the reader asleep.
    if (!state_->waker.will_wake(cx.waker())) replaced = std::exchange(state_->waker, cx.waker());
    return vizuzaror_base::kPending;
}

void BodyQueueReceiver::give_back(std::vector<std::uint8_t> buffer) {
    // Spare buffers must hold a full chunk without growing, so smaller ones are dropped; clear
    // keeps the capacity.
    if (buffer.capacity() < BodyQueueSender::kChunkMaxBytes) return;
    buffer.clear();
    std::lock_guard lock(state_->mutex);
    if (state_->spare.size() >= BodyQueueSender::kSpareBuffers) return;
    state_->spare.push_back(std::move(buffer));
}

std::pair<std::shared_ptr<BodyQueueSender>, BodyQueueReceiver> body_queue() {
    auto state = std::make_shared<detail::BodyQueueState>();
    return {std::make_shared<BodyQueueSender>(state), BodyQueueReceiver(state)};
}

}  // namespace vudo_web_client
