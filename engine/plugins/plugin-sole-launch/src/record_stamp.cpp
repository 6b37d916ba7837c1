#include "record_stamp.hpp"

#include <string>

#include "vizuzaror_base/texts/date_time.hpp"

namespace sole_launch {

namespace {

constexpr std::string_view kPrefix = "process-";
// 2025-06-04T17-49-47.123456+0800: the colons of the time of day became '-'.
constexpr std::size_t kStampSize = 31;
constexpr std::size_t kHourColon = 13;
constexpr std::size_t kMinuteColon = 16;

}  // namespace

std::optional<std::int64_t> record_stamp_unix_micros(std::string_view file_name) {
    if (!file_name.starts_with(kPrefix) || file_name.size() < kPrefix.size() + kStampSize)
        return std::nullopt;
    std::string stamp(file_name.substr(kPrefix.size(), kStampSize));
    if (stamp[kHourColon] != '-' || stamp[kMinuteColon] != '-') return std::nullopt;
    stamp[kHourColon] = ':';
    stamp[kMinuteColon] = ':';
    const auto time = vizuzaror_base::DateTimeValue::from_time_string(stamp);
    if (!time) return std::nullopt;
    return time->unix_seconds() * 1000000 + static_cast<std::int64_t>(time->nanosecond / 1000);
}

}  // namespace sole_launch
