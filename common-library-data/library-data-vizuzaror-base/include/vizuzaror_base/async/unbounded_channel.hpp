#pragma once
// An unbounded multi-producer, single-consumer channel: sending never waits.

#include <expected>
#include <memory>
#include <utility>

#include "vizuzaror_base/async/channel_state.hpp"

namespace vizuzaror_base {

template <class T>
class UnboundedSender {
  public:
    explicit UnboundedSender(std::shared_ptr<detail::ChannelState<T>> state)
        : state_(std::move(state)) {}
    UnboundedSender(const UnboundedSender& other) : state_(other.state_) {
        detail::join_senders(*state_);
    }
    UnboundedSender(UnboundedSender&&) noexcept = default;
    UnboundedSender& operator=(UnboundedSender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~UnboundedSender() {
        if (state_) detail::leave_senders(*state_);
    }

    // Queues the value; gives it back when the receiver has closed or gone.
    std::expected<void, T> send(T value) { return detail::push_message(*state_, std::move(value)); }
    // Whether the receiver has closed or gone.
    bool is_closed() const { return detail::sender_sees_closed(*state_); }

  private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
using UnboundedReceiver = detail::ChannelReceiver<T>;

template <class T>
std::pair<UnboundedSender<T>, UnboundedReceiver<T>> unbounded_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {UnboundedSender<T>(state), UnboundedReceiver<T>(state)};
}

}  // namespace vizuzaror_base
