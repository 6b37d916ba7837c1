#pragma once
// The state shared by the senders and the receiver of a multi-message channel, and the receiving
// side itself, common to the unbounded and the bounded channel.

#include <cstddef>
#include <deque>
#include <expected>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/channel_errors.hpp"
#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vizuzaror_base::detail {

template <class T>
struct ChannelState {
    std::mutex mutex;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool closed = false;  // by the receiver: nothing more is accepted
    Waker receiver_waker;
    // Called with the mutex released each time a message leaves the queue, and once at closing.
    virtual void on_taken() {}
    virtual void on_closed() {}
    virtual ~ChannelState() = default;
};

// Counts one more sender.
template <class T>
void join_senders(ChannelState<T>& state) {
    std::lock_guard lock(state.mutex);
    ++state.senders;
}

// Counts one sender less; the last one to go wakes the receiver.
template <class T>
void leave_senders(ChannelState<T>& state) {
    Waker waker;
    {
        std::lock_guard lock(state.mutex);
        if (--state.senders == 0) waker = std::move(state.receiver_waker);
    }
    waker.wake();
}

template <class T>
bool sender_sees_closed(ChannelState<T>& state) {
    std::lock_guard lock(state.mutex);
    return state.closed;
}

// Puts a message in the queue unless the receiver closed; gives it back otherwise.
template <class T>
std::expected<void, T> push_message(ChannelState<T>& state, T value) {
    Waker waker;
    {
        std::lock_guard lock(state.mutex);
        if (state.closed) return std::unexpected(std::move(value));
        state.queue.push_back(std::move(value));
        waker = std::move(state.receiver_waker);
    }
    waker.wake();
    return {};
}

// The receiving side: messages in order; none once the queue is empty and every sender has gone
// or the receiver has closed.
template <class T>
class ChannelReceiver {
  public:
    explicit ChannelReceiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    ChannelReceiver(ChannelReceiver&&) noexcept = default;
    ChannelReceiver& operator=(ChannelReceiver&& other) noexcept {
        if (this != &other) {
            leave();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~ChannelReceiver() { leave(); }

    // A future of the next message, or of nothing when no message will come any more.
    class Recv {
      public:
        explicit Recv(ChannelReceiver* receiver) : receiver_(receiver) {}
        Poll<std::optional<T>> poll(Context& cx) { return receiver_->poll_recv(cx); }

      private:
        ChannelReceiver* receiver_;
    };
    Recv recv() { return Recv(this); }

    std::expected<T, TryRecvError> try_recv() {
        std::optional<T> value;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->queue.empty())
                return std::unexpected(state_->closed || state_->senders == 0
                                           ? TryRecvError::closed
                                           : TryRecvError::empty);
            value.emplace(std::move(state_->queue.front()));
            state_->queue.pop_front();
        }
        state_->on_taken();
        return std::move(*value);
    }

    // Puts messages this receiver took back in front of the queue, in their order: they are
    // received again before anything queued after them. They need no room in a bounded channel.
    void put_back(std::vector<T> values) {
        if (values.empty()) return;
        Waker waker;
        {
            std::lock_guard lock(state_->mutex);
            state_->queue.insert(state_->queue.begin(), std::make_move_iterator(values.begin()),
                                 std::make_move_iterator(values.end()));
            waker = std::move(state_->receiver_waker);
        }
        waker.wake();
    }

    // Refuses further messages; those already queued can still be received.
    void close() {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->closed) return;
            state_->closed = true;
        }
        state_->on_closed();
    }

    // Whether nothing more can arrive (closed, or every sender gone); queued messages may remain.
    bool is_closed() const {
        std::lock_guard lock(state_->mutex);
        return state_->closed || state_->senders == 0;
    }

  private:
    Poll<std::optional<T>> poll_recv(Context& cx) {
        std::optional<T> value;
        {
            Waker replaced;
            std::lock_guard lock(state_->mutex);
            if (state_->queue.empty()) {
                if (state_->closed || state_->senders == 0) return std::optional<T>();
                if (!state_->receiver_waker.will_wake(cx.waker()))
                    replaced = std::exchange(state_->receiver_waker, cx.waker());
                return kPending;
            }
            value.emplace(std::move(state_->queue.front()));
            state_->queue.pop_front();
        }
        state_->on_taken();
        return value;
    }

    void leave() {
        if (!state_) return;
        close();
        std::deque<T> unread;  // destroyed after the mutex
        {
            std::lock_guard lock(state_->mutex);
            unread.swap(state_->queue);
        }
        state_.reset();
    }

    std::shared_ptr<ChannelState<T>> state_;
};

}  // namespace vizuzaror_base::detail
