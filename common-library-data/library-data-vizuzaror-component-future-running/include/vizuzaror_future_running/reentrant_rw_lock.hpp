#pragma once
// A blocking read-write lock over a value whose read side a thread may take again while it holds
// it, even while a writer waits (a writer otherwise goes before readers that come after it).
// Blocking on a future holds the read side of the runtime cell while the future runs, and the
// future may block on another one on the same thread. A writer that fails (an exception leaves
// while it holds the lock) poisons it: every later access gives an error and nothing is repaired.
// A write access by a thread that reads the lock would wait for itself: the process ends. A guard
// is released on the thread that took it.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <expected>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_future_running {

namespace detail {

class ReentrantRwLockCore {
  public:
    // false when the lock is poisoned; nothing is held then.
    bool lock_shared();
    void unlock_shared();
    bool lock();
    void unlock(bool poison);
    bool write_waiting() const;

  private:
    bool held_by_this_thread() const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t readers_ = 0;
    std::size_t writers_waiting_ = 0;
    bool writer_ = false;
    bool poisoned_ = false;
};

// The two entries of a poisoned lock: the poisoning and the guarded value's type.
vizuzaror_base::CrateError poison_error(const std::string& position, std::string_view type_name);

}  // namespace detail

template <class T>
class ReentrantRwLock {
  public:
    // type_name: the full name of the guarded value's type, for the poison error.
    ReentrantRwLock(T value, std::string type_name)
        : value_(std::move(value)), type_name_(std::move(type_name)) {}
    ReentrantRwLock(const ReentrantRwLock&) = delete;
    ReentrantRwLock& operator=(const ReentrantRwLock&) = delete;

    class [[nodiscard]] ReadGuard {
      public:
        ReadGuard(ReadGuard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
        ReadGuard& operator=(ReadGuard&&) = delete;
        ~ReadGuard() {
            if (lock_) lock_->core_.unlock_shared();
        }
        const T& operator*() const { return lock_->value_; }
        const T* operator->() const { return &lock_->value_; }

      private:
        friend class ReentrantRwLock;
        explicit ReadGuard(ReentrantRwLock* lock) : lock_(lock) {}
        ReentrantRwLock* lock_;
    };

    class [[nodiscard]] WriteGuard {
      public:
        WriteGuard(WriteGuard&& other) noexcept
            : lock_(std::exchange(other.lock_, nullptr)), exceptions_(other.exceptions_) {}
        WriteGuard& operator=(WriteGuard&&) = delete;
        ~WriteGuard() {
            if (lock_) lock_->core_.unlock(std::uncaught_exceptions() > exceptions_);
        }
        T& operator*() const { return lock_->value_; }
        T* operator->() const { return &lock_->value_; }

      private:
        friend class ReentrantRwLock;
        explicit WriteGuard(ReentrantRwLock* lock)
            : lock_(lock), exceptions_(std::uncaught_exceptions()) {}
        ReentrantRwLock* lock_;
        int exceptions_;
    };

    std::expected<ReadGuard, vizuzaror_base::CrateError> read() {
        if (!core_.lock_shared())
            return std::unexpected(detail::poison_error(VIZ_POS(), type_name_));
        return ReadGuard(this);
    }

    std::expected<WriteGuard, vizuzaror_base::CrateError> write() {
        if (!core_.lock()) return std::unexpected(detail::poison_error(VIZ_POS(), type_name_));
        return WriteGuard(this);
    }

    // Whether a writer is waiting for the readers to leave.
    bool write_waiting() const { return core_.write_waiting(); }

  private:
    detail::ReentrantRwLockCore core_;
    T value_;
    std::string type_name_;
};

}  // namespace vizuzaror_future_running
