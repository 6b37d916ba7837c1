#include "vizuzaror_base/date_time.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace vizuzaror_base {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int32_t kMaxOffsetSeconds = 25 * 3600 + 59 * 60 + 59;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

std::string year_text(std::int32_t year) {
    return year < 0 ? fmt::format("-{:04}", -year) : fmt::format("{:04}", year);
}

}  // namespace

CrateResult<DateTimeValue> DateTimeValue::from_unix_nanos(std::int64_t unix_nanos,
                                                          std::int32_t offset_seconds) {
    if (offset_seconds > kMaxOffsetSeconds || offset_seconds < -kMaxOffsetSeconds) {
        return std::unexpected(VIZ_ERR("offset out of range: " + std::to_string(offset_seconds)));
    }
    std::int64_t seconds = unix_nanos / kNanosPerSecond;
    std::int64_t nanos = unix_nanos % kNanosPerSecond;
    if (nanos < 0) {
        nanos += kNanosPerSecond;
        --seconds;
    }
    seconds += offset_seconds;
    std::int64_t days = seconds / 86400;
    std::int64_t in_day = seconds % 86400;
    if (in_day < 0) {
        in_day += 86400;
        --days;
    }
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civil_from_days(days, y, m, d);
    DateTimeValue v;
    v.year = static_cast<std::int32_t>(y);
    v.month = static_cast<std::uint8_t>(m);
    v.day = static_cast<std::uint8_t>(d);
    v.hour = static_cast<std::uint8_t>(in_day / 3600);
    v.minute = static_cast<std::uint8_t>(in_day / 60 % 60);
    v.second = static_cast<std::uint8_t>(in_day % 60);
    v.nanosecond = static_cast<std::uint32_t>(nanos);
    v.offset_seconds = offset_seconds;
    return v;
}

std::int64_t DateTimeValue::unix_seconds() const {
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
           offset_seconds;
}

CrateResult<std::string> DateTimeValue::to_time_string_ltc_micro_offset() const {
    const std::int32_t off = std::abs(offset_seconds);
    return fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}{}{:02}{:02}", year_text(year), month,
                       day, hour, minute, second, nanosecond / 1000, offset_seconds < 0 ? '-' : '+',
                       off / 3600, off / 60 % 60);
}

CrateResult<std::string> DateTimeValue::to_time_string_year_month_day() const {
    return fmt::format("{}-{:02}-{:02}", year_text(year), month, day);
}

}  // namespace vizuzaror_base
