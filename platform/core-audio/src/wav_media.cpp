/*
 * Fills interleaved float buffers from an absolute frame position, with a looped sound or a sine.
 * No state is kept, so a caller gets seamless output by advancing position by frames.
 */
#include "wav_media.hpp"

#include <cmath>
#include <numbers>

namespace core_audio {

void loop_sound(const wav_tracks::WavSound& sound, std::uint64_t position, float* out,
                UInt32 frames, UInt32 channels) {
    // Length in whole frames; 0 yields silence and avoids the modulo by zero. With length 100,
    // position 98 plays frames 98, 99, 0, 1.
    const std::size_t length = sound.channels ? sound.samples.size() / sound.channels : 0;
    for (UInt32 frame = 0; frame < frames; ++frame)
        for (UInt32 channel = 0; channel < channels; ++channel)
            out[frame * channels + channel] =
                length == 0 ? 0.0f
                            : sound.samples[((position + frame) % length) * sound.channels +
                                            channel % sound.channels];
}

void sine_tone(double hz, double rate, std::uint64_t position, float* out, UInt32 frames,
               UInt32 channels) {
    // Phase step per frame: 1000 Hz at 48000 repeats every 48 frames.
    const double step = 2.0 * std::numbers::pi * hz / rate;
    for (UInt32 frame = 0; frame < frames; ++frame) {
        const auto value =
            static_cast<float>(0.5 * std::sin(step * static_cast<double>(position + frame)));
        for (UInt32 channel = 0; channel < channels; ++channel)
            out[frame * channels + channel] = value;
    }
}

}  // namespace core_audio
