#pragma once
// The volume controls' curves between the stored linear gain (0 to 1), the scalar value (linear
// in decibels) and the decibel value over -64 to 0 dB, and the quadratic conversions of the
// two conversion properties. All in 32-bit floating point.

#include "audio_server_plugin/audio_types.h"

namespace veltrano {

constexpr Float32 kVolumeMinimumDecibels = -64.0f;
constexpr Float32 kVolumeMaximumDecibels = 0.0f;
// The gain of -64 dB: at or below it the gain counts as silence.
constexpr Float32 kSilentGain = 0.00063095725f;

Float32 gain_from_scalar(Float32 scalar);
Float32 gain_from_decibels(Float32 decibels);
Float32 scalar_of_gain(Float32 gain);
Float32 decibels_of_gain(Float32 gain);
// The conversions clamp their value in place, then answer the converted value.
Float32 convert_scalar_to_decibels(Float32& scalar);
Float32 convert_decibels_to_scalar(Float32& decibels);

}  // namespace veltrano
