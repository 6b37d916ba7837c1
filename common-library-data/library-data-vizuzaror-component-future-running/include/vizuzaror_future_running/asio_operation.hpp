#pragma once
// Awaiting Asio operations from tasks. An AsioOperation starts its operation at the first poll,
// on a strand of the runtime, with a completion handler bound to that strand and to a
// cancellation slot; the handler stores the operation's result and wakes the awaiting task,
// whatever runtime it runs on. Destroying the future before completion emits terminal
// cancellation on the strand, so the operation ends at once and its resources are released.

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "vizuzaror_base/async/future.hpp"
#include "vizuzaror_future_running/runtime.hpp"

namespace vizuzaror_future_running {

namespace detail {

template <class Output>
struct AsioOperationState {
    AsioOperationState(boost::asio::io_context& io, std::shared_ptr<void> resource)
        : strand(boost::asio::make_strand(io)), keep_alive(std::move(resource)) {}

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    boost::asio::cancellation_signal cancel;  // used on the strand only
    std::shared_ptr<void> keep_alive;         // what the operation works on
    std::mutex mutex;
    std::optional<Output> output;
    vizuzaror_base::Waker waker;
};

// The completion handler: stores the result and wakes the awaiting task.
template <class Output>
class AsioCompletion {
  public:
    explicit AsioCompletion(std::shared_ptr<AsioOperationState<Output>> state)
        : state_(std::move(state)) {}

    template <class... Args>
    void operator()(Args&&... args) {
        vizuzaror_base::Waker waker;
        {
            std::lock_guard lock(state_->mutex);
            state_->output.emplace(std::forward<Args>(args)...);
            waker = std::move(state_->waker);
        }
        waker.wake();
    }

  private:
    std::shared_ptr<AsioOperationState<Output>> state_;
};

}  // namespace detail

// Output: built from the completion handler's arguments. Start: called once, on the strand, with
// the completion handler, to initiate the operation (for example `timer.async_wait(handler)`).
// keep_alive: the I/O object or other resource the operation needs until it completes.
template <class Output, class Start>
class [[nodiscard]] AsioOperation {
    using State = detail::AsioOperationState<Output>;

  public:
    AsioOperation(Runtime& runtime, std::shared_ptr<void> keep_alive, Start start)
        : state_(std::make_shared<State>(runtime.io_context(), std::move(keep_alive))),
          start_(std::move(start)) {}
    AsioOperation(AsioOperation&&) noexcept = default;
    AsioOperation& operator=(AsioOperation&&) = delete;

    ~AsioOperation() {
        if (!state_ || start_) return;
        vizuzaror_base::Waker waker;  // released after the mutex
        {
            std::lock_guard lock(state_->mutex);
            if (state_->output) return;
            waker = std::move(state_->waker);
        }
        boost::asio::dispatch(state_->strand, [state = state_] {
            state->cancel.emit(boost::asio::cancellation_type::terminal);
        });
    }

    vizuzaror_base::Poll<Output> poll(vizuzaror_base::Context& cx) {
        {
            vizuzaror_base::Waker replaced;
            std::lock_guard lock(state_->mutex);
            if (state_->output) return std::move(*state_->output);
            if (!state_->waker.will_wake(cx.waker()))
                replaced = std::exchange(state_->waker, cx.waker());
        }
        if (start_) {
            boost::asio::dispatch(
                state_->strand, [state = state_, start = std::move(*start_)]() mutable {
                    start(boost::asio::bind_cancellation_slot(
                        state->cancel.slot(),
                        boost::asio::bind_executor(state->strand,
                                                   detail::AsioCompletion<Output>(state))));
                });
            start_.reset();
        }
        return vizuzaror_base::kPending;
    }

  private:
    std::shared_ptr<State> state_;
    std::optional<Start> start_;
};

template <class Output, class Start>
AsioOperation<Output, Start> asio_operation(Runtime& runtime, std::shared_ptr<void> keep_alive,
                                            Start start) {
    return AsioOperation<Output, Start>(runtime, std::move(keep_alive), std::move(start));
}

// Waits on a timer of the runtime for the duration, counted from the first poll. Ready with the
// timer's error code: success when the time has passed.
inline auto wait_timer(Runtime& runtime, std::chrono::steady_clock::duration duration) {
    auto timer = std::make_shared<boost::asio::steady_timer>(runtime.io_context());
    boost::asio::steady_timer* raw = timer.get();
    return asio_operation<boost::system::error_code>(runtime, std::move(timer),
                                                     [raw, duration](auto handler) {
                                                         raw->expires_after(duration);
                                                         raw->async_wait(std::move(handler));
                                                     });
}

// Waits on a timer of the runtime until the deadline, which is fixed now. Ready with the timer's
// error code: success when the deadline has passed (at once when it has already passed).
inline auto wait_timer_until(Runtime& runtime, std::chrono::steady_clock::time_point deadline) {
    auto timer = std::make_shared<boost::asio::steady_timer>(runtime.io_context(), deadline);
    boost::asio::steady_timer* raw = timer.get();
    return asio_operation<boost::system::error_code>(
        runtime, std::move(timer), [raw](auto handler) { raw->async_wait(std::move(handler)); });
}

}  // namespace vizuzaror_future_running
