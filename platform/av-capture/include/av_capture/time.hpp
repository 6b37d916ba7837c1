#pragma once
// Media time as a rational number of seconds: a value counted in 1/timescale units.

#include <cstdint>

namespace av_capture {

struct CMTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;  // 0: invalid

    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? double(value) / timescale : 0.0; }
    bool operator==(const CMTime&) const = default;
};

inline constexpr CMTime kCMTimeZero{0, 1};
inline constexpr CMTime kCMTimeInvalid{0, 0};

// `seconds` counted in units of 1/preferredTimescale, rounded to the nearest unit.
CMTime CMTimeMakeWithSeconds(double seconds, std::int32_t preferredTimescale);
// The exact sum in the larger of the two timescales when one divides the other, else in their
// product; an invalid time makes the sum invalid.
CMTime CMTimeAdd(CMTime a, CMTime b);

}  // namespace av_capture
