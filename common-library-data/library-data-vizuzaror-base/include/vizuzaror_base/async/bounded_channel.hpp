#pragma once
// A bounded multi-producer, single-consumer channel: at most `capacity` messages wait in it.
// Senders wait for a free place in arrival order (a fair semaphore of places); a message taken
// frees its place; closing the receiver fails the waiting senders, who get their values back.

#include <cassert>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <utility>

#include "vizuzaror_base/async/channel_state.hpp"
#include "vizuzaror_base/async/fair_semaphore.hpp"

namespace vizuzaror_base {

namespace detail {

template <class T>
struct BoundedChannelState final : ChannelState<T> {
    explicit BoundedChannelState(std::size_t capacity)
        : places(static_cast<std::uint32_t>(capacity)) {}
    void on_taken() override { places.release(1); }
    void on_closed() override { places.close(); }
    FairSemaphore places;
};

}  // namespace detail

template <class T>
class BoundedSender {
  public:
    explicit BoundedSender(std::shared_ptr<detail::BoundedChannelState<T>> state)
        : state_(std::move(state)) {}
    BoundedSender(const BoundedSender& other) : state_(other.state_) {
        detail::join_senders<T>(*state_);
    }
    BoundedSender(BoundedSender&&) noexcept = default;
    BoundedSender& operator=(BoundedSender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~BoundedSender() {
        if (state_) detail::leave_senders<T>(*state_);
    }

    // A future that waits for a place and queues the value: ready with success, or with the
    // value given back when the receiver has closed or gone.
    class Send {
      public:
        Send(std::shared_ptr<detail::BoundedChannelState<T>> state, T value)
            : state_(std::move(state)),
              value_(std::move(value)),
              place_(state_->places.acquire(1)) {}

        Poll<std::expected<void, T>> poll(Context& cx) {
            auto granted = place_.poll(cx);
            if (granted.is_pending()) return kPending;
            if (!granted.value())
                return std::expected<void, T>(std::unexpected(std::move(*value_)));
            auto sent = detail::push_message<T>(*state_, std::move(*value_));
            if (!sent) state_->places.release(1);
            return sent;
        }

      private:
        std::shared_ptr<detail::BoundedChannelState<T>> state_;
        std::optional<T> value_;
        FairSemaphore::Acquire place_;
    };
    Send send(T value) { return Send(state_, std::move(value)); }

    // Queues the value when a place is free at once.
    std::expected<void, TrySendError<T>> try_send(T value) {
        using Kind = typename TrySendError<T>::Kind;
        if (!state_->places.try_acquire(1)) {
            const Kind kind = state_->places.is_closed() ? Kind::closed : Kind::full;
            return std::unexpected(TrySendError<T>{kind, std::move(value)});
        }
        auto sent = detail::push_message<T>(*state_, std::move(value));
        if (sent) return {};
        state_->places.release(1);
        return std::unexpected(TrySendError<T>{Kind::closed, std::move(sent.error())});
    }

    bool is_closed() const { return detail::sender_sees_closed<T>(*state_); }

  private:
    std::shared_ptr<detail::BoundedChannelState<T>> state_;
};

template <class T>
using BoundedReceiver = detail::ChannelReceiver<T>;

template <class T>
std::pair<BoundedSender<T>, BoundedReceiver<T>> bounded_channel(std::size_t capacity) {
    assert(capacity > 0);
    auto state = std::make_shared<detail::BoundedChannelState<T>>(capacity);
    return {BoundedSender<T>(state), BoundedReceiver<T>(state)};
}

}  // namespace vizuzaror_base
