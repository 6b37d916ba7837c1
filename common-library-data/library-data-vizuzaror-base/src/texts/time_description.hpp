#pragma once
// Bracketed component descriptions of date-time texts ("[year]-[month]-[day]"): parsing a
// description, formatting a value with it and reading a text against it. Errors are returned as
// their debug renderings.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/texts/date_time.hpp"

namespace vizuzaror_base::detail {

enum class TimeComponent {
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Subsecond,
    OffsetHour,
    OffsetMinute,
    UnixTimestamp,
};

// One literal text or one component of a description.
struct TimeItem {
    std::optional<TimeComponent> component;
    std::string literal;
    // Subsecond: the exact number of digits, or 0 for one or more.
    int digits = 0;
    // Offset hour and Unix timestamp: whether a '+' is written and required.
    bool sign_mandatory = false;
};

using TimeDescription = std::vector<TimeItem>;

// A value outside its permitted range.
struct ComponentRange {
    std::string_view name;
    std::int64_t minimum;
    std::int64_t maximum;
    std::int64_t value;
    bool conditional_range;
    std::string text(bool detailed) const;
};

inline constexpr std::int64_t kMinUnixSeconds = -377705116800;  // -9999-01-01T00:00:00Z
inline constexpr std::int64_t kMaxUnixSeconds = 253402300799;   // 9999-12-31T23:59:59Z
inline constexpr std::int32_t kMaxOffsetSeconds = 25 * 3600 + 59 * 60 + 59;

// The description's items, or the multi-line rendering of its error.
std::expected<TimeDescription, std::string> parse_time_description(std::string_view description);

// The text of the value, or the multi-line rendering of the formatting error.
std::expected<std::string, std::string> format_time(const TimeDescription& description,
                                                    const DateTimeValue& value);

// The value that the whole text gives, or the multi-line rendering of the parse error.
std::expected<DateTimeValue, std::string> read_time(const TimeDescription& description,
                                                    std::string_view text);

// The instant (whole seconds and nanoseconds since 1970-01-01 UTC) at the offset.
std::expected<DateTimeValue, ComponentRange> date_time_from_instant(std::int64_t unix_seconds,
                                                                    std::uint32_t nanosecond,
                                                                    std::int32_t offset_seconds);

// All fields of the value on one line.
std::string value_debug_text(const DateTimeValue& value);

}  // namespace vizuzaror_base::detail
