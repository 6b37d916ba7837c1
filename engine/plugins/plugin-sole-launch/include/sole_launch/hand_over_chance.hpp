#pragma once
// How often an earlier record's log directory goes to the report plug-in: at a rate that rises
// linearly from 0 at Unix second 1749030587 to 0.01 ten years (of 365.2422 days) later and stays
// there, compared with a uniform draw in [0, 1) afresh for each record. A clock before that
// instant counts as far past it (the difference is taken unsigned), so its rate is 0.01.

#include <cstdint>
#include <functional>

namespace sole_launch {

struct HandOverChance {
    static constexpr std::int64_t kRateStartUnixSeconds = 1749030587;
    static constexpr double kRateRiseSeconds = 315569260.0;
    static constexpr double kHighestRate = 0.01;

    // The clock of the rate, in Unix seconds, and the draw.
    std::function<std::int64_t()> m_unix_seconds;
    std::function<double()> m_draw;

    // The system's clock and the framework's generator (CrateRandom::random_f64).
    static HandOverChance system_default();

    // The rate at the clock's reading.
    static double rate_at(std::int64_t unix_seconds);
};

}  // namespace sole_launch
