/*
 * Collects captured samples until one FFT input is full, and signals through two counters whether
 * data is wanted or ready.
 */
#include "audio_relay/buffer_manager.hpp"

#include <algorithm>

namespace audio_relay {

BufferManager::BufferManager(UInt32 maxFramesPerSlice, Float64 rate)
    : fftHelper(maxFramesPerSlice), fftInputBufferLen(maxFramesPerSlice), sampleRate(rate) {
    // Starts at 1 so that the input callback begins to collect at once.
    ++needsNewFFTData;
}

void BufferManager::copyAudioDataToFFTInputBuffer(std::span<const float> data) {
    // What does not fit is dropped: with a length of 4096 and 4000 held, a slice of 512 gives 96
    // samples.
    const std::size_t count = std::min(data.size(), fftInputBufferLen - fftInputBuffer.size());
    fftInputBuffer.insert(fftInputBuffer.end(), data.begin(),
                          data.begin() + static_cast<std::ptrdiff_t>(count));
    if (fftInputBuffer.size() >= fftInputBufferLen) {
        ++hasNewFFTData;
        --needsNewFFTData;
    }
}

}  // namespace audio_relay
