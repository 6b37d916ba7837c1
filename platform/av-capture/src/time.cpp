/*
 * Builds times as a whole count of units over a timescale and adds them, answering invalid input
 * with kCMTimeInvalid.
 */
#include "av_capture/time.hpp"

#include <cmath>

namespace av_capture {

// Rounds to the nearest unit: 1.0 / 30 at timescale 600 gives 20.
CMTime CMTimeMakeWithSeconds(double seconds, std::int32_t preferredTimescale) {
    if (preferredTimescale <= 0 || !std::isfinite(seconds)) return kCMTimeInvalid;
    return CMTime{std::llround(seconds * preferredTimescale), preferredTimescale};
}

CMTime CMTimeAdd(CMTime a, CMTime b) {
    if (!a.isValid() || !b.isValid()) return kCMTimeInvalid;
    if (a.timescale == b.timescale) return CMTime{a.value + b.value, a.timescale};
    // Keeps the finer timescale where one divides the other: 20/600 + 1/30 becomes 40/600.
    if (a.timescale % b.timescale == 0)
        return CMTime{a.value + b.value * (a.timescale / b.timescale), a.timescale};
    if (b.timescale % a.timescale == 0)
        return CMTime{b.value + a.value * (b.timescale / a.timescale), b.timescale};
    return CMTime{a.value * b.timescale + b.value * a.timescale, a.timescale * b.timescale};
}

}  // namespace av_capture
