#include "crash_stamp.hpp"

#include <sys/random.h>

#include <atomic>
#include <cstdint>
#include <ctime>

namespace vudo_crash_collection::detail {

namespace {

constexpr std::int64_t kOffsetSeconds = 8 * 3600;

void two_digits(MmapBuffer& out, unsigned v) {
    out.push(static_cast<char>('0' + v / 10)).push(static_cast<char>('0' + v % 10));
}

}  // namespace

void append_file_stamp(MmapBuffer& out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t local = now.tv_sec + kOffsetSeconds;
    std::int64_t days = local / 86400;
    std::int64_t seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yoe + era * 400 + (month <= 2);

    out.sdec(year).push('-');
    two_digits(out, month);
    out.push('-');
    two_digits(out, day);
    out.push('_');
    two_digits(out, static_cast<unsigned>(seconds / 3600));
    out.push('-');
    two_digits(out, static_cast<unsigned>(seconds / 60 % 60));
    out.push('-');
    two_digits(out, static_cast<unsigned>(seconds % 60));
    out.push('_');
    const auto micros = static_cast<std::uint64_t>(now.tv_nsec / 1000);
    for (std::uint64_t scale = 100000; scale; scale /= 10)
        out.push(static_cast<char>('0' + micros / scale % 10));
    out.append("_0800-");

    // The tag: random bytes, or a counter mixed with the clock when none can be had.
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t tag = 0;
    if (getrandom(&tag, sizeof tag, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof tag))
        tag = static_cast<std::uint32_t>(now.tv_nsec) * 2654435761u + counter.fetch_add(1);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) out.push(kDigits[(tag >> shift) & 0xF]);
}

}  // namespace vudo_crash_collection::detail
