#pragma once
// Blocking access to an async read-write lock for synchronous code (formatting, destructors,
// synchronous getters). A free lock is taken at once; a busy one is logged once at error level
// and then waited for in the lock's queue, the thread parked until its turn comes. The caller
// must not hold a guard of the same lock on this thread, nor block a thread the holder needs.

#include <cstdint>
#include <string_view>
#include <utility>

#include "vizuzaror_base/async/async_log.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct TraitReadLockAsync {
    static constexpr std::string_view kTarget =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_trait::"
        "trait_read_lock_async";

    template <class T>
    static AsyncReadGuard<T> block_trait_read(AsyncRwLock<T>& lock) {
        auto attempt = lock.try_read();
        if (attempt) return std::move(*attempt);
        log_busy(__LINE__, attempt.error());
        return park_on_future(lock.read());
    }

    template <class T>
    static AsyncWriteGuard<T> block_trait_write(AsyncRwLock<T>& lock) {
        auto attempt = lock.try_write();
        if (attempt) return std::move(*attempt);
        log_busy(__LINE__, attempt.error());
        return park_on_future(lock.write());
    }

  private:
    static void log_busy(std::uint32_t line, const TryLockError& error) {
        async_log(AsyncLogLevel::error, kTarget, __FILE__, line, error.debug_text(true));
    }
};

}  // namespace vizuzaror_base
