#pragma once
// A fair asynchronous counting semaphore, the base of the async locks and the bounded channel.
// Waiters are served strictly in arrival order: a waiter that needs more permits than are free
// holds back every waiter behind it, and try_acquire never passes a waiter. Wakers are the only
// thing stored, so waiters of any runtime or library share one semaphore.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vizuzaror_base {

class FairSemaphore {
  public:
    class Acquire;

    explicit FairSemaphore(std::uint32_t permits);
    FairSemaphore(const FairSemaphore&) = delete;
    FairSemaphore& operator=(const FairSemaphore&) = delete;
    ~FairSemaphore();

    // A future of n permits: ready with true once the caller holds them, false when the
    // semaphore was closed first. Dropping it before it is ready withdraws the wait (and gives
    // back permits granted but not yet seen).
    Acquire acquire(std::uint32_t n);
    // Takes n permits at once when they are free and nobody waits.
    bool try_acquire(std::uint32_t n);
    void release(std::uint32_t n);
    // Fails every waiter and every later acquisition.
    void close();
    bool is_closed() const;

  private:
    struct Waiter;

    void push_back(Waiter* waiter);
    void unlink(Waiter* waiter);
    // Grants permits to the waiters at the head; their wakers go to `wake`, to be woken after
    // the mutex is released.
    void grant_locked(std::vector<Waker>& wake);

    mutable std::mutex mutex_;
    std::uint32_t permits_;
    bool closed_ = false;
    Waiter* head_ = nullptr;
    Waiter* tail_ = nullptr;
};

class [[nodiscard]] FairSemaphore::Acquire {
  public:
    Acquire(FairSemaphore& semaphore, std::uint32_t n);
    Acquire(Acquire&& other) noexcept;
    Acquire& operator=(Acquire&&) = delete;
    ~Acquire();

    Poll<bool> poll(Context& cx);

  private:
    FairSemaphore* semaphore_;
    std::uint32_t n_;
    std::unique_ptr<Waiter> waiter_;
};

}  // namespace vizuzaror_base
