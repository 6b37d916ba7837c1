#include "sole_launch/hand_over_chance.hpp"

#include <algorithm>
#include <chrono>

#include "vizuzaror_base/files/crate_random.hpp"

namespace sole_launch {

HandOverChance HandOverChance::system_default() {
    return HandOverChance{[] {
                              return static_cast<std::int64_t>(
                                  std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
                          },
                          [] { return vizuzaror_base::CrateRandom::random_f64(); }};
}

double HandOverChance::rate_at(std::int64_t unix_seconds) {
    const auto since = static_cast<std::uint64_t>(unix_seconds - kRateStartUnixSeconds);
    return kHighestRate * std::min(1.0, static_cast<double>(since) / kRateRiseSeconds);
}

}  // namespace sole_launch
