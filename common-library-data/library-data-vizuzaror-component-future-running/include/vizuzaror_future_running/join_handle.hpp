#pragma once
// The join handle of a spawned task: a future of the task's output that any runtime of any
// library may poll, since it only stores the poller's waker. A failure (exception) of the task
// is rethrown to the poller. Dropping the handle detaches the task: it goes on, its output is
// dropped and a failure is logged.

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_future_running {

namespace detail {

// Logs the failure of a task whose handle was dropped.
void log_detached_failure(std::exception_ptr error);

template <class T>
class JoinState {
  public:
    void complete(vizuzaror_base::ValueOf<T> value) {
        std::optional<vizuzaror_base::ValueOf<T>> dropped;  // released after the mutex
        vizuzaror_base::Waker waker;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            if (detached_) {
                dropped.emplace(std::move(value));
            } else {
                value_.emplace(std::move(value));
            }
            waker = std::move(waker_);
        }
        waker.wake();
    }

    void fail(std::exception_ptr error) {
        vizuzaror_base::Waker waker;
        bool lost = false;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            lost = detached_;
            if (!lost) error_ = error;
            waker = std::move(waker_);
        }
        if (lost) log_detached_failure(error);
        waker.wake();
    }

    vizuzaror_base::Poll<T> poll(vizuzaror_base::Context& cx) {
        vizuzaror_base::Waker replaced;
        std::unique_lock lock(mutex_);
        if (!finished_) {
            if (!waker_.will_wake(cx.waker())) replaced = std::exchange(waker_, cx.waker());
            return vizuzaror_base::kPending;
        }
        if (std::exception_ptr error = std::exchange(error_, nullptr)) {
            lock.unlock();
            std::rethrow_exception(error);
        }
        if constexpr (std::is_void_v<T>) {
            return vizuzaror_base::Poll<void>::ready();
        } else {
            vizuzaror_base::Poll<T> ready(std::move(*value_));
            value_.reset();
            return ready;
        }
    }

    void detach() {
        std::exception_ptr unseen;
        std::optional<vizuzaror_base::ValueOf<T>> dropped;
        vizuzaror_base::Waker waker;
        {
            std::lock_guard lock(mutex_);
            detached_ = true;
            unseen = std::exchange(error_, nullptr);
            dropped = std::move(value_);
            value_.reset();
            waker = std::move(waker_);
        }
        if (unseen) log_detached_failure(unseen);
    }

  private:
    std::mutex mutex_;
    bool finished_ = false;
    bool detached_ = false;
    std::optional<vizuzaror_base::ValueOf<T>> value_;
    std::exception_ptr error_;
    vizuzaror_base::Waker waker_;
};

}  // namespace detail

template <class T>
class [[nodiscard]] JoinHandle {
  public:
    explicit JoinHandle(std::shared_ptr<detail::JoinState<T>> state) : state_(std::move(state)) {}
    JoinHandle(JoinHandle&&) noexcept = default;
    JoinHandle& operator=(JoinHandle&& other) noexcept {
        if (this != &other) {
            if (state_) state_->detach();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~JoinHandle() {
        if (state_) state_->detach();
    }

    vizuzaror_base::Poll<T> poll(vizuzaror_base::Context& cx) { return state_->poll(cx); }

  private:
    std::shared_ptr<detail::JoinState<T>> state_;
};

}  // namespace vizuzaror_future_running
