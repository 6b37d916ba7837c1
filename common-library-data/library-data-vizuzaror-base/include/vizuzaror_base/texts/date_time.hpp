#pragma once
// A date-time value: a calendar date (years -9999 to 9999), a time of day to the nanosecond and
// a UTC offset (at most 25:59:59 either way), with its five text forms and their reader. A value
// is always written in its own offset; nothing converts or normalises it.

#include <cstdint>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct DateTimeValue {
    std::int32_t year = 1970;
    std::uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::uint32_t nanosecond = 0;
    std::int32_t offset_seconds = 0;

    // The instant unix_nanos (since 1970-01-01 UTC) expressed at the given UTC offset; error
    // when out of range.
    static CrateResult<DateTimeValue> from_unix_nanos(std::int64_t unix_nanos,
                                                      std::int32_t offset_seconds);
    // The instant as whole Unix seconds.
    std::int64_t unix_seconds() const;

    // 2024-03-05T07:08:09.012345+0800 (microseconds truncated).
    CrateResult<std::string> to_time_string_ltc_micro_offset() const;
    // 2024-03-05T07:08:09+0800.
    CrateResult<std::string> to_time_string_ltc_sec_offset() const;
    // 2024-03-05.07-08-09+0800: the file-name form, without colons.
    CrateResult<std::string> to_time_string_lpl_sec_offset() const;
    // 2024-03-05.
    CrateResult<std::string> to_time_string_year_month_day() const;
    // 2024-03.
    CrateResult<std::string> to_time_string_year_month() const;

    // Reads the microsecond form, the second form, the compact microsecond form, Unix seconds
    // with up to six fractional digits, or any decimal integer of Unix seconds in range.
    static CrateResult<DateTimeValue> from_time_string(std::string_view text);

    friend bool operator==(const DateTimeValue&, const DateTimeValue&) = default;
};

// One reading of the text against one bracketed component description.
CrateResult<DateTimeValue> parse_time_str_inner(std::string_view description,
                                                std::string_view text);

}  // namespace vizuzaror_base
