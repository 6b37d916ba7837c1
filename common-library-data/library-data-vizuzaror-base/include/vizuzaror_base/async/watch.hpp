#pragma once
// A watch channel: one sender keeps a current value; any number of receivers read it and wait for
// the next change. Each receiver remembers the version it has seen.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vizuzaror_base {

namespace detail {

template <class T>
struct WatchState {
    explicit WatchState(T initial) : value(std::move(initial)) {}
    std::mutex mutex;
    T value;
    std::uint64_t version = 0;
    bool sender_gone = false;
    std::size_t receivers = 0;
    std::uint64_t next_receiver = 0;
    std::map<std::uint64_t, Waker> waiting;  // by receiver
};

template <class T>
std::vector<Waker> take_waiting_locked(WatchState<T>& state) {
    std::vector<Waker> wakers;
    wakers.reserve(state.waiting.size());
    for (auto& [id, waker] : state.waiting) wakers.push_back(std::move(waker));
    state.waiting.clear();
    return wakers;
}

}  // namespace detail

template <class T>
class WatchReceiver {
  public:
    explicit WatchReceiver(std::shared_ptr<detail::WatchState<T>> state)
        : state_(std::move(state)) {
        std::lock_guard lock(state_->mutex);
        id_ = state_->next_receiver++;
        seen_ = state_->version;
        ++state_->receivers;
    }
    WatchReceiver(const WatchReceiver& other) : WatchReceiver(other.state_) { seen_ = other.seen_; }
    WatchReceiver& operator=(const WatchReceiver&) = delete;
    ~WatchReceiver() {
        Waker waker;
        std::lock_guard lock(state_->mutex);
        if (auto it = state_->waiting.find(id_); it != state_->waiting.end()) {
            waker = std::move(it->second);
            state_->waiting.erase(it);
        }
        --state_->receivers;
    }

    // A copy of the current value; the version seen stays.
    T borrow() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }
    // A copy of the current value, now seen.
    T borrow_and_update() {
        std::lock_guard lock(state_->mutex);
        seen_ = state_->version;
        return state_->value;
    }
    bool has_changed() const {
        std::lock_guard lock(state_->mutex);
        return state_->version != seen_;
    }

    // A future that is ready with true once a value newer than the one seen is there (it is then
    // seen), or with false when the sender has gone with nothing newer.
    class Changed {
      public:
        explicit Changed(WatchReceiver* receiver) : receiver_(receiver) {}
        Poll<bool> poll(Context& cx) { return receiver_->poll_changed(cx); }

      private:
        WatchReceiver* receiver_;
    };
    Changed changed() { return Changed(this); }

  private:
    Poll<bool> poll_changed(Context& cx) {
        Waker replaced;
        std::lock_guard lock(state_->mutex);
        if (state_->version != seen_) {
            seen_ = state_->version;
            return true;
        }
        if (state_->sender_gone) return false;
        Waker& slot = state_->waiting[id_];
        if (!slot.will_wake(cx.waker())) replaced = std::exchange(slot, cx.waker());
        return kPending;
    }

    std::shared_ptr<detail::WatchState<T>> state_;
    std::uint64_t id_ = 0;
    std::uint64_t seen_ = 0;
};

template <class T>
class WatchSender {
  public:
    explicit WatchSender(std::shared_ptr<detail::WatchState<T>> state) : state_(std::move(state)) {}
    WatchSender(WatchSender&&) noexcept = default;
    WatchSender& operator=(WatchSender&&) = delete;
    ~WatchSender() {
        if (!state_) return;
        std::vector<Waker> wakers;
        {
            std::lock_guard lock(state_->mutex);
            state_->sender_gone = true;
            wakers = detail::take_waiting_locked(*state_);
        }
        for (const Waker& w : wakers) w.wake();
    }

    // Replaces the value and wakes the waiting receivers; tells whether any receiver is left.
    bool send(T value) {
        std::vector<Waker> wakers;
        bool any = false;
        {
            std::lock_guard lock(state_->mutex);
            state_->value = std::move(value);
            ++state_->version;
            any = state_->receivers > 0;
            wakers = detail::take_waiting_locked(*state_);
        }
        for (const Waker& w : wakers) w.wake();
        return any;
    }

    T borrow() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }
    WatchReceiver<T> subscribe() const { return WatchReceiver<T>(state_); }
    std::size_t receiver_count() const {
        std::lock_guard lock(state_->mutex);
        return state_->receivers;
    }

  private:
    std::shared_ptr<detail::WatchState<T>> state_;
};

template <class T>
std::pair<WatchSender<T>, WatchReceiver<T>> watch_channel(T initial) {
    auto state = std::make_shared<detail::WatchState<T>>(std::move(initial));
    WatchReceiver<T> receiver(state);
    return {WatchSender<T>(std::move(state)), std::move(receiver)};
}

}  // namespace vizuzaror_base
