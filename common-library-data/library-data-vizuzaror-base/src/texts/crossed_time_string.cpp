#include "vizuzaror_base/texts/crossed_time_string.hpp"

#include <time.h>

#include <limits>

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vizuzaror_base {

namespace {

std::int64_t realtime_unix_nanos() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

DateTimeValue now_at_offset(std::int32_t offset_seconds) {
    // The system clock always lies within the value's range; the epoch stands in otherwise.
    return DateTimeValue::from_unix_nanos(realtime_unix_nanos(), offset_seconds)
        .value_or(DateTimeValue{});
}

}  // namespace

MicroSecU128 TraitInstantTime::sub_micro(InstantNative self, InstantNative earlier) {
    if (earlier > self) return 0;
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(self - earlier).count();
    return static_cast<MicroSecU128>(nanos) / 1000;
}

MicroSecU128 CrossedTimeString::elapsed_micro_sec() {
    const auto start =
        GlobalRefSync::get_ref_sync_or_init<CrossedTimeString>([] { return CrossedTimeString{}; });
    return TraitInstantTime::sub_micro(std::chrono::steady_clock::now(), start->m_start_instant);
}

std::uint64_t elapsed_micros() {
    return static_cast<std::uint64_t>(CrossedTimeString::elapsed_micro_sec());
}

CrateResult<DateTimeValue> CrossedTimeString::current_time_local() {
    return std::unexpected(VIZ_ERR("not supported"));
}

DateTimeValue CrossedTimeString::current_time_utc() { return now_at_offset(0); }

DateTimeValue CrossedTimeString::current_time_local_or_utc() {
    return current_time_local().value_or(now_at_offset(kLocalOffsetSeconds));
}

std::string CrossedTimeString::time_stamp_offset(std::uint64_t seconds) {
    constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
    const std::int64_t now = realtime_unix_nanos();
    if (seconds > static_cast<std::uint64_t>((std::numeric_limits<std::int64_t>::max() - now) /
                                             kNanosPerSecond)) {
        return {};
    }
    const auto at = DateTimeValue::from_unix_nanos(
        now + static_cast<std::int64_t>(seconds) * kNanosPerSecond, kLocalOffsetSeconds);
    if (!at) return {};
    return at->to_time_string_ltc_micro_offset().value_or(std::string());
}

std::string CrossedTimeString::time_stamp_with_random_string() {
    return time_stamp_offset(0) + "-" + random_string();
}

}  // namespace vizuzaror_base
