#pragma once
// When a reader waiting for a stream's body is woken: once kWakeBytes wait for it, at the body's
// end, or once its first unannounced bytes have waited kHold. A wake per loop pass would cost a
// thread hop per few datagrams; the hold bounds what a slow body adds to its reader's latency.

#include <chrono>
#include <cstddef>
#include <optional>

namespace vudo_web_client {

class BodyWakeHold {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kWakeBytes = 256u << 10;
    static constexpr std::chrono::microseconds kHold{5000};

    // With `waiting` bytes for a waiting reader and the body's end reached or not: whether to
    // wake the reader now (the hold then ends); otherwise the bytes are held, from `now` when
    // none were.
    bool wake_now(std::size_t waiting, bool end, Clock::time_point now);
    // When the held bytes are due for their reader; nothing when none are held.
    std::optional<Clock::time_point> due() const;
    // Ends the hold (the reader was woken, or it has nothing to wait for).
    void clear() { held_since_.reset(); }

  private:
    std::optional<Clock::time_point> held_since_;
};

}  // namespace vudo_web_client
