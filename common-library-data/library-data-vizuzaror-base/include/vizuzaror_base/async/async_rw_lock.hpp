#pragma once
// A fair asynchronous read-write lock over a value, built on a counting semaphore with a fixed
// maximum number of readers: a reader takes one permit, a writer takes all of them. Waiters are
// served in arrival order, so a waiting writer holds back the readers that come after it.

#include <cstdint>
#include <expected>
#include <utility>

#include "vizuzaror_base/async/lock_future.hpp"
#include "vizuzaror_base/async/try_lock_error.hpp"

namespace vizuzaror_base {

template <class T>
class AsyncRwLock;

template <class T>
class [[nodiscard]] AsyncReadGuard {
  public:
    AsyncReadGuard(AsyncReadGuard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
    AsyncReadGuard& operator=(AsyncReadGuard&&) = delete;
    ~AsyncReadGuard() {
        if (lock_) lock_->semaphore_.release(1);
    }
    const T& operator*() const { return lock_->value_; }
    const T* operator->() const { return &lock_->value_; }

  private:
    template <class, class>
    friend class LockFuture;
    friend class AsyncRwLock<T>;
    explicit AsyncReadGuard(AsyncRwLock<T>* lock) : lock_(lock) {}
    AsyncRwLock<T>* lock_;
};

template <class T>
class [[nodiscard]] AsyncWriteGuard {
  public:
    AsyncWriteGuard(AsyncWriteGuard&& other) noexcept
        : lock_(std::exchange(other.lock_, nullptr)) {}
    AsyncWriteGuard& operator=(AsyncWriteGuard&&) = delete;
    ~AsyncWriteGuard() {
        if (lock_) lock_->semaphore_.release(lock_->max_readers_);
    }
    T& operator*() const { return lock_->value_; }
    T* operator->() const { return &lock_->value_; }

  private:
    template <class, class>
    friend class LockFuture;
    friend class AsyncRwLock<T>;
    explicit AsyncWriteGuard(AsyncRwLock<T>* lock) : lock_(lock) {}
    AsyncRwLock<T>* lock_;
};

template <class T>
class AsyncRwLock {
  public:
    // 2 to the power 29, minus 1.
    static constexpr std::uint32_t kMaxReaders = (1u << 29) - 1;

    explicit AsyncRwLock(T value = T(), std::uint32_t max_readers = kMaxReaders)
        : max_readers_(max_readers), semaphore_(max_readers), value_(std::move(value)) {}

    LockFuture<AsyncReadGuard<T>, AsyncRwLock*> read() { return {this, semaphore_.acquire(1)}; }
    LockFuture<AsyncWriteGuard<T>, AsyncRwLock*> write() {
        return {this, semaphore_.acquire(max_readers_)};
    }
    std::expected<AsyncReadGuard<T>, TryLockError> try_read() {
        if (!semaphore_.try_acquire(1)) return std::unexpected(TryLockError{});
        return AsyncReadGuard<T>(this);
    }
    std::expected<AsyncWriteGuard<T>, TryLockError> try_write() {
        if (!semaphore_.try_acquire(max_readers_)) return std::unexpected(TryLockError{});
        return AsyncWriteGuard<T>(this);
    }

  private:
    friend class AsyncReadGuard<T>;
    friend class AsyncWriteGuard<T>;
    std::uint32_t max_readers_;
    FairSemaphore semaphore_;
    T value_;
};

}  // namespace vizuzaror_base
