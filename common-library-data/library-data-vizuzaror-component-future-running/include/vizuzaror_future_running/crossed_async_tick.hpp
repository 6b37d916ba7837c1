#pragma once
// A periodic ticker on a timer of this library's runtime. The first tick is there at once, later
// ones follow every period; ticks that were missed because the owner was late come back to back
// until the ticker has caught up with its schedule.

#include <chrono>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"

namespace vizuzaror_future_running {

class CrossedAsyncTick {
  public:
    using Instant = std::chrono::steady_clock::time_point;

    // A ticker whose first tick is now. A period of zero is taken as one microsecond.
    static CrossedAsyncTick from_duration(CrossedDuration period);

    // The next tick, ready at its scheduled instant and giving it; the ticker moves on only when
    // the tick is ready. The ticker must outlive the future. Runs on the runtime the awaiting
    // task runs in, else on this library's base runtime; an unusable base runtime gives its
    // error.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<Instant>> tick();

    const CrossedDuration& period() const { return m_period; }

  private:
    CrossedAsyncTick(CrossedDuration period, std::chrono::steady_clock::duration step, Instant next)
        : m_period(period), m_step(step), m_next(next) {}

    CrossedDuration m_period;
    std::chrono::steady_clock::duration m_step;
    Instant m_next;
};

}  // namespace vizuzaror_future_running
