/*
 * Turns levels into the stored gain and back, with decibels as the middle step: a scalar of 0.5 is
 * -32 dB, a gain of about 0.0251, while the quadratic conversion takes 0.5 to -48 dB.
 */
#include "volume_curve.hpp"

#include <algorithm>
#include <cmath>

namespace veltrano {

Float32 gain_from_scalar(Float32 scalar) {
    const Float32 decibels = 64.0f * scalar - 64.0f;
    // The power alone would give about 0.00063 at the bottom end, so silence is answered as a true
    // zero.
    if (decibels <= kVolumeMinimumDecibels) return 0.0f;
    return std::clamp(std::pow(10.0f, decibels / 20.0f), 0.0f, 1.0f);
}

Float32 gain_from_decibels(Float32 decibels) {
    if (decibels < kVolumeMinimumDecibels) return 0.0f;
    if (decibels > kVolumeMaximumDecibels) return 1.0f;
    if (decibels == kVolumeMinimumDecibels) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

Float32 scalar_of_gain(Float32 gain) {
    // Also keeps a gain of 0 away from the logarithm.
    if (gain <= kSilentGain) return 0.0f;
    return (20.0f * std::log10(gain) + 64.0f) / 64.0f;
}

Float32 decibels_of_gain(Float32 gain) {
    if (gain <= kSilentGain) return kVolumeMinimumDecibels;
    return 20.0f * std::log10(gain);
}

Float32 convert_scalar_to_decibels(Float32& scalar) {
    scalar = std::clamp(scalar, 0.0f, 1.0f);
    return 64.0f * scalar * scalar - 64.0f;
}

Float32 convert_decibels_to_scalar(Float32& decibels) {
    decibels = std::clamp(decibels, kVolumeMinimumDecibels, kVolumeMaximumDecibels);
    return std::sqrt((decibels + 64.0f) / 64.0f);
}

}  // namespace veltrano
