#include "crash_stamp.hpp"

#include <sys/random.h>

#include <atomic>
#include <cstdint>
#include <ctime>

#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/texts/date_time.hpp"

namespace vudo_crash_collection::detail {

namespace {

void digits(MmapBuffer& out, std::uint64_t value, int count) {
    std::uint64_t scale = 1;
    for (int i = 1; i < count; ++i) scale *= 10;
    for (; scale; scale /= 10) out.push(static_cast<char>('0' + value / scale % 10));
}

}  // namespace

void append_file_stamp(MmapBuffer& out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The calendar arithmetic of the framework's time values; their text form allocates, so
    // the fields are written here in that form.
    const auto at = vizuzaror_base::DateTimeValue::from_unix_nanos(
        static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec,
        vizuzaror_base::CrossedTimeString::kLocalOffsetSeconds);
    const vizuzaror_base::DateTimeValue t = at ? *at : vizuzaror_base::DateTimeValue{};
    if (t.year < 0) out.push('-');
    digits(out, static_cast<std::uint64_t>(t.year < 0 ? -t.year : t.year), 4);
    out.push('-');
    digits(out, t.month, 2);
    out.push('-');
    digits(out, t.day, 2);
    out.push('T');
    digits(out, t.hour, 2);
    out.push('-');
    digits(out, t.minute, 2);
    out.push('-');
    digits(out, t.second, 2);
    out.push('.');
    digits(out, t.nanosecond / 1000, 6);
    const std::int32_t offset = t.offset_seconds;
    out.push(offset < 0 ? '-' : '+');
    const auto magnitude = static_cast<std::uint64_t>(offset < 0 ? -offset : offset);
    digits(out, magnitude / 3600, 2);
    digits(out, magnitude / 60 % 60, 2);
    out.push('-');

    // The tag: random bytes, or a counter mixed with the clock when none can be had.
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t tag = 0;
    if (getrandom(&tag, sizeof tag, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof tag))
        tag = static_cast<std::uint32_t>(now.tv_nsec) * 2654435761u + counter.fetch_add(1);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) out.push(kDigits[(tag >> shift) & 0xF]);
}

}  // namespace vudo_crash_collection::detail
