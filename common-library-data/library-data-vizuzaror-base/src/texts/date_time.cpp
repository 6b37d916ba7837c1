#include "vizuzaror_base/texts/date_time.hpp"

#include "calendar.hpp"
#include "time_description.hpp"

namespace vizuzaror_base {

CrateResult<DateTimeValue> DateTimeValue::from_unix_nanos(std::int64_t unix_nanos,
                                                          std::int32_t offset_seconds) {
    const std::int64_t seconds = detail::floor_div(unix_nanos, 1'000'000'000);
    const auto nanosecond = static_cast<std::uint32_t>(unix_nanos - seconds * 1'000'000'000);
    auto value = detail::date_time_from_instant(seconds, nanosecond, offset_seconds);
    if (!value)
        return std::unexpected(VIZ_ERR("from_unix_nanos error: " + value.error().text(false)));
    return *value;
}

std::int64_t DateTimeValue::unix_seconds() const {
    return detail::days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
           offset_seconds;
}

}  // namespace vizuzaror_base
