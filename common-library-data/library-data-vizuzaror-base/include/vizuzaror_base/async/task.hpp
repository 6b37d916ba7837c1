#pragma once
// Task<T>: a lazy C++20 coroutine that is a future. Polling it runs the body until it completes or
// awaits a future that is pending; the next poll polls that future again and resumes the body only
// once it is ready. Destroying a task destroys its frame, which unwinds the body at its suspension
// point: the awaited future and every local are destroyed, so locks are released and waits
// withdrawn. An exception leaving the body reaches the poll that completes the task.

#include <cassert>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_base {

template <class T = void>
class Task;

namespace detail {

class TaskPromiseBase {
  public:
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error_ = std::current_exception(); }

    template <class F>
    auto await_transform(F&& future);

    // The context of the poll in progress.
    Context* cx_ = nullptr;
    // The awaiter of the pending future the body waits for, and how to poll it.
    void* awaiting_ = nullptr;
    bool (*poll_awaiting_)(void*, Context&) = nullptr;
    std::exception_ptr error_;
};

// Awaits one future inside a task. F is a reference for an awaited lvalue, else the future itself.
template <class F>
class FutureAwaiter {
    using Fut = std::remove_reference_t<F>;
    using Out = FutureOutput<Fut>;

  public:
    explicit FutureAwaiter(F&& future) : future_(std::forward<F>(future)) {}
    FutureAwaiter(const FutureAwaiter&) = delete;
    FutureAwaiter& operator=(const FutureAwaiter&) = delete;

    bool await_ready() const noexcept { return false; }

    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        TaskPromiseBase& promise = handle.promise();
        if (poll_once(*promise.cx_)) return false;
        promise.awaiting_ = this;
        promise.poll_awaiting_ = &FutureAwaiter::poll_thunk;
        return true;
    }

    Out await_resume() {
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
        if constexpr (!std::is_void_v<Out>) return std::move(*output_);
    }

  private:
    // A failure of the awaited future is rethrown inside the body, where it can be caught.
    static bool poll_thunk(void* self, Context& cx) noexcept {
        auto* awaiter = static_cast<FutureAwaiter*>(self);
        try {
            return awaiter->poll_once(cx);
        } catch (...) {
            awaiter->error_ = std::current_exception();
            return true;
        }
    }

    bool poll_once(Context& cx) {
        auto value = poll_value(future_, cx);
        if (!value) return false;
        output_.emplace(std::move(*value));
        return true;
    }

    F future_;
    std::optional<ValueOf<Out>> output_;
    std::exception_ptr error_;
};

template <class F>
auto TaskPromiseBase::await_transform(F&& future) {
    static_assert(Future<std::remove_reference_t<F>>, "a task awaits only futures");
    return FutureAwaiter<F>(std::forward<F>(future));
}

template <class T>
class TaskPromise : public TaskPromiseBase {
  public:
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& value) {
        value_.emplace(std::forward<U>(value));
    }
    T take() { return std::move(*value_); }

  private:
    std::optional<T> value_;
};

template <>
class TaskPromise<void> : public TaskPromiseBase {
  public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
  public:
    using promise_type = detail::TaskPromise<T>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { destroy(); }

    Poll<T> poll(Context& cx) {
        assert(handle_ && "a finished task is polled again");
        promise_type& promise = handle_.promise();
        promise.cx_ = &cx;
        if (promise.poll_awaiting_) {
            if (!promise.poll_awaiting_(promise.awaiting_, cx)) return kPending;
            promise.poll_awaiting_ = nullptr;
            promise.awaiting_ = nullptr;
        }
        handle_.resume();
        if (!handle_.done()) return kPending;
        // The frame goes as soon as the body is over: its parameters are released with it.
        if (std::exception_ptr error = std::exchange(promise.error_, nullptr)) {
            destroy();
            std::rethrow_exception(error);
        }
        if constexpr (std::is_void_v<T>) {
            destroy();
            return Poll<void>::ready();
        } else {
            T value = promise.take();
            destroy();
            return value;
        }
    }

    // Whether the body has completed (the task gave its output).
    bool finished() const { return !handle_; }

  private:
    friend class detail::TaskPromise<T>;
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}

    void destroy() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    std::coroutine_handle<promise_type> handle_;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace vizuzaror_base
