#pragma once
// A value shared by the audio callbacks and the main thread: every access runs inside one
// synchronous call onto the cell's own serial queue.

#include <concepts>
#include <utility>

#include "dispatch_lite/dispatch.hpp"

namespace audio_relay {

template <class T>
class Atomic {
  public:
    explicit Atomic(T initial)
        : value_(std::move(initial)),
          queue_(dispatch_queue_create("com.veltrano.veltrano.audio.helper.atomic",
                                       DISPATCH_QUEUE_SERIAL)) {}
    ~Atomic() { dispatch_release(queue_); }
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    T get() const {
        T copy{};
        dispatch_sync(queue_, [&] { copy = value_; });
        return copy;
    }
    void set(T value) {
        dispatch_sync(queue_, [&] { value_ = std::move(value); });
    }
    // Whether the value equaled `expected` and became `replacement`.
    bool compareAndSwap(const T& expected, T replacement)
        requires std::equality_comparable<T>
    {
        bool swapped = false;
        dispatch_sync(queue_, [&] {
            if (value_ == expected) {
                value_ = std::move(replacement);
                swapped = true;
            }
        });
        return swapped;
    }

  private:
    T value_;
    dispatch_queue_t queue_;
};

}  // namespace audio_relay
