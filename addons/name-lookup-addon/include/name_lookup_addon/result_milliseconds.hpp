#pragma once
// Durations in the results' unit: milliseconds made of the whole microseconds (truncated) / 1000,
// so at most three decimals (1.25 s is 1250).

#include <chrono>

namespace name_lookup_addon {

inline double result_milliseconds(std::chrono::nanoseconds duration) {
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::microseconds>(duration).count()) /
           1000.0;
}

}  // namespace name_lookup_addon
