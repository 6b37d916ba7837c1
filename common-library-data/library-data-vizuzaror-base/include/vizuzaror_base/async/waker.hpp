#pragma once
// Wakers: the one thing that crosses runtimes and libraries. A waker asks the owner of a task to
// poll it again; the owner's own code (a virtual call) decides how, so a lock or channel shared by
// several libraries wakes each waiter on the runtime it belongs to.

#include <memory>
#include <utility>

namespace vizuzaror_base {

class WakeTarget {
  public:
    virtual ~WakeTarget() = default;
    // Asks for one more poll. Callable from any thread, any number of times.
    virtual void wake() noexcept = 0;
};

// A reference-counted handle to a wake target; an empty waker wakes nothing.
class Waker {
  public:
    Waker() = default;
    explicit Waker(std::shared_ptr<WakeTarget> target) : target_(std::move(target)) {}

    void wake() const noexcept {
        if (target_) target_->wake();
    }
    // Whether both wake the same task.
    bool will_wake(const Waker& other) const noexcept { return target_ == other.target_; }
    explicit operator bool() const noexcept { return target_ != nullptr; }

  private:
    std::shared_ptr<WakeTarget> target_;
};

// What a poll is given: the waker of the task that polls.
class Context {
  public:
    explicit Context(const Waker& waker) : waker_(waker) {}
    const Waker& waker() const { return waker_; }

  private:
    const Waker& waker_;
};

}  // namespace vizuzaror_base
