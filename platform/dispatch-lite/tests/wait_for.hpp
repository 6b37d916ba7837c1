#pragma once
// For tests: a count that work items raise and tests wait on, with a deadline.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dispatch_test {

class Count {
  public:
    void add() {
        std::lock_guard hold(lock_);
        ++value_;
        changed_.notify_all();
    }
    // Whether the count reaches `target` within `patience`.
    bool wait_for(int target, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, patience, [&] { return value_ >= target; });
    }
    int value() {
        std::lock_guard hold(lock_);
        return value_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    int value_ = 0;
};

}  // namespace dispatch_test
