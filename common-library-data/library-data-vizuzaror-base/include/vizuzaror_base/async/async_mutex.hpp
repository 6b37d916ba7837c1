#pragma once
// A fair asynchronous mutex over a value: one permit, served in arrival order. Its guard is either
// borrowed (the mutex outlives it) or owned (it keeps a shared mutex alive).

#include <expected>
#include <memory>
#include <utility>

#include "vizuzaror_base/async/lock_future.hpp"
#include "vizuzaror_base/async/try_lock_error.hpp"

namespace vizuzaror_base {

template <class T>
class AsyncMutex;

// Holder is AsyncMutex<T>* for a borrowed guard, std::shared_ptr<AsyncMutex<T>> for an owned one.
template <class T, class Holder>
class [[nodiscard]] AsyncMutexGuardOf {
  public:
    AsyncMutexGuardOf(AsyncMutexGuardOf&& other) noexcept
        : mutex_(std::exchange(other.mutex_, nullptr)) {}
    AsyncMutexGuardOf& operator=(AsyncMutexGuardOf&&) = delete;
    ~AsyncMutexGuardOf() {
        if (mutex_) mutex_->semaphore_.release(1);
    }
    T& operator*() const { return mutex_->value_; }
    T* operator->() const { return &mutex_->value_; }

  private:
    template <class, class>
    friend class LockFuture;
    friend class AsyncMutex<T>;
    explicit AsyncMutexGuardOf(Holder mutex) : mutex_(std::move(mutex)) {}
    Holder mutex_;
};

template <class T>
using AsyncMutexGuard = AsyncMutexGuardOf<T, AsyncMutex<T>*>;
template <class T>
using OwnedAsyncMutexGuard = AsyncMutexGuardOf<T, std::shared_ptr<AsyncMutex<T>>>;

template <class T>
class AsyncMutex {
  public:
    explicit AsyncMutex(T value = T()) : semaphore_(1), value_(std::move(value)) {}

    LockFuture<AsyncMutexGuard<T>, AsyncMutex*> lock() { return {this, semaphore_.acquire(1)}; }
    std::expected<AsyncMutexGuard<T>, TryLockError> try_lock() {
        if (!semaphore_.try_acquire(1)) return std::unexpected(TryLockError{});
        return AsyncMutexGuard<T>(this);
    }
    // A guard that keeps the mutex alive, for guards that outlive the caller's reference.
    static LockFuture<OwnedAsyncMutexGuard<T>, std::shared_ptr<AsyncMutex>> lock_owned(
        std::shared_ptr<AsyncMutex> mutex) {
        FairSemaphore::Acquire acquire = mutex->semaphore_.acquire(1);
        return {std::move(mutex), std::move(acquire)};
    }

  private:
    template <class, class>
    friend class AsyncMutexGuardOf;
    FairSemaphore semaphore_;
    T value_;
};

}  // namespace vizuzaror_base
