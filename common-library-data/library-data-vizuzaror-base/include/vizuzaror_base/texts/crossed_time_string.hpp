#pragma once
// The process clock (microseconds since one process-wide start instant), the current date-time
// at the framework's fixed local offset, and the unique time stamps and random tags built on it.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/texts/date_time.hpp"

namespace vizuzaror_base {

// Microsecond counts.
__extension__ typedef unsigned __int128 MicroSecU128;

using InstantNative = std::chrono::steady_clock::time_point;

struct TraitInstantTime {
    // Microseconds from `earlier` to `self`; 0 when `earlier` is the later one.
    static MicroSecU128 sub_micro(InstantNative self, InstantNative earlier);
};

// One per process, in the registry: the start instant of the process clock, made at the first
// request from any library.
struct CrossedTimeString {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_time::"
        "crossed_time_string::CrossedTimeString";
    // The framework's local offset, +08:00; the system's time zone is never consulted.
    static constexpr std::int32_t kLocalOffsetSeconds = 8 * 3600;

    InstantNative m_start_instant = std::chrono::steady_clock::now();

    // Microseconds since the process start instant.
    static MicroSecU128 elapsed_micro_sec();
    // Always the "not supported" error: the local time zone is not used.
    static CrateResult<DateTimeValue> current_time_local();
    static DateTimeValue current_time_utc();
    // The current instant at the fixed offset +08:00.
    static DateTimeValue current_time_local_or_utc();
    // The microsecond form of the local time plus `seconds`; the empty text when out of range.
    static std::string time_stamp_offset(std::uint64_t seconds);

    // A word of two letters followed by its use count: never the same twice in one process.
    static std::string random_string();
    // time_stamp_offset(0), "-" and random_string().
    static std::string time_stamp_with_random_string();
};

// CrossedTimeString::elapsed_micro_sec() as a 64-bit count, which holds 584,000 years: what
// durations and time stamps of records are measured in.
std::uint64_t elapsed_micros();

}  // namespace vizuzaror_base
