#pragma once
// Interim cell until the relay's serial-queue Atomic lands: get, set and compareAndSwap, each
// one serialised access.

#include <mutex>

namespace audio_relay {

template <typename T>
class Atomic {
  public:
    explicit Atomic(T value) : value_(value) {}
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = value;
    }
    bool compareAndSwap(T expected, T desired) {
        std::lock_guard lock(mutex_);
        if (value_ != expected) {
            return false;
        }
        value_ = desired;
        return true;
    }

  private:
    mutable std::mutex mutex_;
    T value_;
};

}  // namespace audio_relay
