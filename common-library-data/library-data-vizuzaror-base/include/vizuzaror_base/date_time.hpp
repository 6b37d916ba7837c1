#pragma once
// A calendar date, a time of day to the nanosecond and a UTC offset.

#include <cstdint>
#include <string>

#include "vizuzaror_base/crate_error.hpp"

namespace vizuzaror_base {

struct DateTimeValue {
    std::int32_t year = 1970;
    std::uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::uint32_t nanosecond = 0;
    std::int32_t offset_seconds = 0;

    // The instant `unix_nanos` after 1970-01-01T00:00:00 UTC, expressed at the given offset.
    static CrateResult<DateTimeValue> from_unix_nanos(std::int64_t unix_nanos,
                                                      std::int32_t offset_seconds);
    // Whole seconds since 1970-01-01T00:00:00 UTC (the offset taken out).
    std::int64_t unix_seconds() const;
    // "2024-03-05T07:08:09.012345+0800".
    CrateResult<std::string> to_time_string_ltc_micro_offset() const;
    // "2024-03-05".
    CrateResult<std::string> to_time_string_year_month_day() const;
};

}  // namespace vizuzaror_base
