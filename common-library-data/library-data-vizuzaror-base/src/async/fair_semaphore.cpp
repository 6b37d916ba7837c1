#include "vizuzaror_base/async/fair_semaphore.hpp"

#include <cassert>
#include <utility>

namespace vizuzaror_base {

struct FairSemaphore::Waiter {
    enum class State { queued, granted, closed };
    Waiter(std::uint32_t n, Waker w) : needed(n), waker(std::move(w)) {}
    std::uint32_t needed;
    Waker waker;
    State state = State::queued;
    Waiter* prev = nullptr;
    Waiter* next = nullptr;
};

namespace {

void wake_all(std::vector<Waker>& wake) {
    for (const Waker& w : wake) w.wake();
}

}  // namespace

FairSemaphore::FairSemaphore(std::uint32_t permits) : permits_(permits) {}

FairSemaphore::~FairSemaphore() { assert(head_ == nullptr && "semaphore destroyed with waiters"); }

FairSemaphore::Acquire FairSemaphore::acquire(std::uint32_t n) { return Acquire(*this, n); }

bool FairSemaphore::try_acquire(std::uint32_t n) {
    std::lock_guard lock(mutex_);
    if (closed_ || head_ != nullptr || permits_ < n) return false;
    permits_ -= n;
    return true;
}

void FairSemaphore::release(std::uint32_t n) {
    std::vector<Waker> wake;
    {
        std::lock_guard lock(mutex_);
        permits_ += n;
        grant_locked(wake);
    }
    wake_all(wake);
}

void FairSemaphore::close() {
    std::vector<Waker> wake;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        while (Waiter* w = head_) {
            unlink(w);
            w->state = Waiter::State::closed;
            wake.push_back(std::move(w->waker));
        }
    }
    wake_all(wake);
}

bool FairSemaphore::is_closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void FairSemaphore::push_back(Waiter* waiter) {
    waiter->prev = tail_;
    waiter->next = nullptr;
    if (tail_) {
        tail_->next = waiter;
    } else {
        head_ = waiter;
    }
    tail_ = waiter;
}

void FairSemaphore::unlink(Waiter* waiter) {
    if (waiter->prev) {
        waiter->prev->next = waiter->next;
    } else {
        head_ = waiter->next;
    }
    if (waiter->next) {
        waiter->next->prev = waiter->prev;
    } else {
        tail_ = waiter->prev;
    }
    waiter->prev = waiter->next = nullptr;
}

void FairSemaphore::grant_locked(std::vector<Waker>& wake) {
    while (head_ && head_->needed <= permits_) {
        Waiter* w = head_;
        permits_ -= w->needed;
        unlink(w);
        w->state = Waiter::State::granted;
        wake.push_back(std::move(w->waker));
    }
}

FairSemaphore::Acquire::Acquire(FairSemaphore& semaphore, std::uint32_t n)
    : semaphore_(&semaphore), n_(n) {}

FairSemaphore::Acquire::Acquire(Acquire&& other) noexcept
    : semaphore_(std::exchange(other.semaphore_, nullptr)),
      n_(other.n_),
      waiter_(std::move(other.waiter_)) {}

FairSemaphore::Acquire::~Acquire() {
    if (!semaphore_ || !waiter_) return;
    std::unique_ptr<Waiter> waiter = std::move(waiter_);
    std::vector<Waker> wake;
    {
        std::lock_guard lock(semaphore_->mutex_);
        if (waiter->state == Waiter::State::queued) {
            // Leaving the head may let the waiters behind it through.
            semaphore_->unlink(waiter.get());
            semaphore_->grant_locked(wake);
        } else if (waiter->state == Waiter::State::granted) {
            semaphore_->permits_ += n_;
            semaphore_->grant_locked(wake);
        }
    }
    wake_all(wake);
}

Poll<bool> FairSemaphore::Acquire::poll(Context& cx) {
    assert(semaphore_ && "a finished acquisition is polled again");
    Waker replaced;  // released after the mutex
    std::unique_lock lock(semaphore_->mutex_);
    if (!waiter_) {
        const bool closed = semaphore_->closed_;
        if (!closed && semaphore_->head_ == nullptr && semaphore_->permits_ >= n_) {
            semaphore_->permits_ -= n_;
            semaphore_ = nullptr;
            return true;
        }
        if (closed) {
            semaphore_ = nullptr;
            return false;
        }
        waiter_ = std::make_unique<Waiter>(n_, cx.waker());
        semaphore_->push_back(waiter_.get());
        return kPending;
    }
    switch (waiter_->state) {
        case Waiter::State::queued:
            if (!waiter_->waker.will_wake(cx.waker()))
                replaced = std::exchange(waiter_->waker, cx.waker());
            return kPending;
        case Waiter::State::granted:
        case Waiter::State::closed: {
            const bool granted = waiter_->state == Waiter::State::granted;
            lock.unlock();
            waiter_.reset();
            semaphore_ = nullptr;
            return granted;
        }
    }
    return kPending;
}

}  // namespace vizuzaror_base
