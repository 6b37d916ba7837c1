#pragma once
// Drives a future on the calling thread without any runtime: poll, and sleep on the thread's own
// parker until a waker asks for the next poll. A wake that comes between a poll and the park is
// kept, so the park then returns at once; each return from the park is followed by one poll.

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_base {

class ThreadParker final : public WakeTarget {
  public:
    void wake() noexcept override {
        flag_.store(1, std::memory_order_release);
        flag_.notify_one();
    }
    // Sleeps until woken; a wake that came before returns at once.
    void park() {
        while (flag_.exchange(0, std::memory_order_acquire) == 0) flag_.wait(0);
    }

  private:
    std::atomic<std::uint32_t> flag_{0};
};

template <class F>
    requires Future<std::remove_reference_t<F>>
FutureOutput<std::remove_reference_t<F>> park_on_future(F&& future) {
    auto parker = std::make_shared<ThreadParker>();
    const Waker waker(parker);
    Context cx(waker);
    for (;;) {
        auto poll = future.poll(cx);
        if (poll.is_ready()) return poll.take();
        parker->park();
    }
}

}  // namespace vizuzaror_base
