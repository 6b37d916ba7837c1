#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_body_queue.hpp"

namespace vudo_udp_proto {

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
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_gone) return std::unexpected(std::move(item));
        const bool chunk = item && *item;
        if (chunk) state_->queued_bytes += (*item)->size();
        auto& items = state_->items;
        if (chunk && !items.empty() && items.back() && *items.back() &&
            (*items.back())->size() + (*item)->size() <= kChunkMaxBytes) {
            auto& back = *items.back().value();
            back.insert(back.end(), (*item)->begin(), (*item)->end());
        } else {
            items.push_back(std::move(item));
        }
        waker = std::move(state_->waker);
    }
    waker.wake();
    return {};
}

std::size_t BodyQueueSender::queued_bytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->queued_bytes;
}

BodyQueueReceiver::~BodyQueueReceiver() {
    if (!state_) return;
    std::deque<BodyItem> unread;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    unread.swap(state_->items);
}

vizuzaror_base::Poll<std::optional<BodyItem>> BodyQueueReceiver::Recv::poll(
    vizuzaror_base::Context& cx) {
    vizuzaror_base::Waker replaced;
    std::lock_guard lock(state_->mutex);
    if (!state_->items.empty()) {
        BodyItem item = std::move(state_->items.front());
        state_->items.pop_front();
        if (item && *item) state_->queued_bytes -= (*item)->size();
        return std::optional<BodyItem>(std::move(item));
    }
    if (state_->sender_gone) return std::optional<BodyItem>();
    if (!state_->waker.will_wake(cx.waker())) replaced = std::exchange(state_->waker, cx.waker());
    return vizuzaror_base::kPending;
}

std::pair<std::shared_ptr<BodyQueueSender>, BodyQueueReceiver> body_queue() {
    auto state = std::make_shared<detail::BodyQueueState>();
    return {std::make_shared<BodyQueueSender>(state), BodyQueueReceiver(state)};
}

}  // namespace vudo_udp_proto
