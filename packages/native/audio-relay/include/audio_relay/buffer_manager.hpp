#pragma once
// The spectrum feed of the engine's input callback: one slice of samples collected once, while
// the manager asks for data.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "audio_relay/fft_helper.hpp"

namespace audio_relay {

class BufferManager {
  public:
    BufferManager(UInt32 maxFramesPerSlice, Float64 sampleRate);

    // Appends what fits of `data`; once the buffer is full, counts new data (and one request
    // less), again at every later call.
    void copyAudioDataToFFTInputBuffer(std::span<const float> data);

    std::vector<float> fftInputBuffer;
    FFTHelper fftHelper;
    std::atomic<std::int32_t> needsNewFFTData{0};
    std::atomic<std::int32_t> hasNewFFTData{0};
    const std::size_t fftInputBufferLen;
    const Float64 sampleRate;
};

}  // namespace audio_relay
