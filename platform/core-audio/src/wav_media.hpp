#pragma once
// The input media of the stand-in's devices: a WAV file's sound in a loop (the file read through
// wav_tracks) and a sine tone.

#include <cstdint>

#include "core_audio/core_audio_types.h"
#include "wav_tracks/wav_file.hpp"

namespace core_audio {

// Fills `frames` interleaved frames of every channel from the sound in a loop, starting at its
// frame `position`; silence for an empty sound.
void loop_sound(const wav_tracks::WavSound& sound, std::uint64_t position, float* out,
                UInt32 frames, UInt32 channels);
// A sine of amplitude 0.5 at `hz`, sample `position` onwards, in every channel.
void sine_tone(double hz, double rate, std::uint64_t position, float* out, UInt32 frames,
               UInt32 channels);

}  // namespace core_audio
