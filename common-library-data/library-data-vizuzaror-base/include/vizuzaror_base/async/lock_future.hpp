#pragma once
// The future of an async lock's guard: it waits for the lock's permits, then makes the guard.
// Holder is how the guard reaches its lock (a pointer, or a shared pointer for owned guards).

#include <utility>

#include "vizuzaror_base/async/fair_semaphore.hpp"

namespace vizuzaror_base {

template <class Guard, class Holder>
class [[nodiscard]] LockFuture {
  public:
    LockFuture(Holder holder, FairSemaphore::Acquire acquire)
        : holder_(std::move(holder)), acquire_(std::move(acquire)) {}

    Poll<Guard> poll(Context& cx) {
        if (acquire_.poll(cx).is_pending()) return kPending;
        return Guard(std::move(holder_));
    }

  private:
    Holder holder_;
    FairSemaphore::Acquire acquire_;
};

}  // namespace vizuzaror_base
