#pragma once
// A one-shot channel: one value from one sender to one receiver. The receiver is a future of the
// value, or of RecvError when the sender went away without sending; the sender sees a receiver
// that went away (send gives the value back, is_closed, the closed() future).

#include <cassert>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "vizuzaror_base/async/channel_errors.hpp"
#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vizuzaror_base {

namespace detail {

template <class T>
struct OneshotState {
    std::mutex mutex;
    std::optional<T> value;
    bool sender_gone = false;
    bool receiver_gone = false;
    Waker receiver_waker;
    Waker sender_waker;
};

}  // namespace detail

template <class T>
class OneshotSender {
  public:
    explicit OneshotSender(std::shared_ptr<detail::OneshotState<T>> state)
        : state_(std::move(state)) {}
    OneshotSender(OneshotSender&&) noexcept = default;
    OneshotSender& operator=(OneshotSender&& other) noexcept {
        if (this != &other) {
            leave();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~OneshotSender() { leave(); }

    // Hands the value over and spends the sender; gives the value back when the receiver is gone
    // (or the sender was spent before).
    std::expected<void, T> send(T value) {
        if (!state_) return std::unexpected(std::move(value));
        Waker waker;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->receiver_gone) return std::unexpected(std::move(value));
            state_->value.emplace(std::move(value));
            state_->sender_gone = true;
            waker = std::move(state_->receiver_waker);
        }
        state_.reset();
        waker.wake();
        return {};
    }

    // Whether the receiver went away.
    bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->receiver_gone;
    }

    // A future that is ready once the receiver has gone away.
    class Closed {
      public:
        explicit Closed(OneshotSender* sender) : sender_(sender) {}
        Poll<void> poll(Context& cx) { return sender_->poll_closed(cx); }

      private:
        OneshotSender* sender_;
    };
    Closed closed() { return Closed(this); }

  private:
    Poll<void> poll_closed(Context& cx) {
        if (!state_) return Poll<void>::ready();
        Waker replaced;
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_gone) return Poll<void>::ready();
        if (!state_->sender_waker.will_wake(cx.waker()))
            replaced = std::exchange(state_->sender_waker, cx.waker());
        return kPending;
    }

    void leave() {
        if (!state_) return;
        Waker waker;
        {
            std::lock_guard lock(state_->mutex);
            state_->sender_gone = true;
            waker = std::move(state_->receiver_waker);
        }
        state_.reset();
        waker.wake();
    }

    std::shared_ptr<detail::OneshotState<T>> state_;
};

template <class T>
class OneshotReceiver {
  public:
    explicit OneshotReceiver(std::shared_ptr<detail::OneshotState<T>> state)
        : state_(std::move(state)) {}
    OneshotReceiver(OneshotReceiver&&) noexcept = default;
    OneshotReceiver& operator=(OneshotReceiver&& other) noexcept {
        if (this != &other) {
            leave();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~OneshotReceiver() { leave(); }

    // Ready with the value, or with RecvError when the sender went away without one.
    Poll<std::expected<T, RecvError>> poll(Context& cx) {
        if (!state_) return std::expected<T, RecvError>(std::unexpected(RecvError{}));
        Waker replaced;
        std::unique_lock lock(state_->mutex);
        if (state_->value) return take_locked(lock);
        if (state_->sender_gone) return std::expected<T, RecvError>(std::unexpected(RecvError{}));
        if (!state_->receiver_waker.will_wake(cx.waker()))
            replaced = std::exchange(state_->receiver_waker, cx.waker());
        return kPending;
    }

    std::expected<T, TryRecvError> try_recv() {
        if (!state_) return std::unexpected(TryRecvError::closed);
        std::unique_lock lock(state_->mutex);
        if (state_->value) {
            auto taken = take_locked(lock);
            return std::move(*taken);
        }
        return std::unexpected(state_->sender_gone ? TryRecvError::closed : TryRecvError::empty);
    }

    // Refuses the value from now on; one already sent can still be taken.
    void close() {
        if (!state_) return;
        Waker waker;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_gone = true;
            waker = std::move(state_->sender_waker);
        }
        waker.wake();
    }

  private:
    std::expected<T, RecvError> take_locked(std::unique_lock<std::mutex>& lock) {
        T value = std::move(*state_->value);
        state_->value.reset();
        lock.unlock();
        state_.reset();
        return value;
    }

    void leave() {
        if (!state_) return;
        std::optional<T> unread;  // destroyed after the mutex
        Waker waker;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_gone = true;
            unread = std::move(state_->value);
            state_->value.reset();
            waker = std::move(state_->sender_waker);
        }
        state_.reset();
        waker.wake();
    }

    std::shared_ptr<detail::OneshotState<T>> state_;
};

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot_channel() {
    auto state = std::make_shared<detail::OneshotState<T>>();
    return {OneshotSender<T>(state), OneshotReceiver<T>(state)};
}

}  // namespace vizuzaror_base
