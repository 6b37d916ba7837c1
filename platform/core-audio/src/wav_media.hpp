#pragma once
// The media of the stand-in's devices: a WAV file read whole into interleaved floats, a WAV file
// of 32-bit floats written as frames arrive (its header kept whole after every write, so that a
// reader sees every frame written so far), and a sine tone.

#include <cstdint>
#include <cstdio>
#include <expected>
#include <string>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace core_audio {

struct WavSound {
    UInt32 channels = 0;
    UInt32 sample_rate = 0;
    std::vector<float> samples;  // interleaved
};

// 16-bit, 24-bit and 32-bit PCM and 32-bit float files.
std::expected<WavSound, std::string> read_wav(const std::string& path);

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts the file anew (empty); false when it cannot be made.
    bool open(const std::string& path, UInt32 channels, UInt32 sample_rate);
    void write(const float* samples, UInt32 frames);
    void close();

  private:
    std::FILE* file_ = nullptr;
    UInt32 channels_ = 0;
    std::uint64_t data_bytes_ = 0;
};

// Fills `frames` interleaved frames of every channel from the sound in a loop, starting at its
// frame `position`; silence for an empty sound.
void loop_sound(const WavSound& sound, std::uint64_t position, float* out, UInt32 frames,
                UInt32 channels);
// A sine of amplitude 0.5 at `hz`, sample `position` onwards, in every channel.
void sine_tone(double hz, double rate, std::uint64_t position, float* out, UInt32 frames,
               UInt32 channels);

}  // namespace core_audio
