/*
 * Helpers for audio buffer lists: one sums the channels into a mono copy, the other silences a
 * list in place.
 */
#include "audio_relay/buffer_lists.hpp"

#include <cstring>

namespace audio_relay {

// Plain sum without averaging, so 0.8 and 0.7 give 1.5. Each buffer must hold at least `frames`
// floats.
std::vector<float> mergeAudioBufferList(const AudioBufferList& list, UInt32 frames) {
    std::vector<float> merged(frames, 0.0f);
    for (UInt32 buffer = 0; buffer < list.mNumberBuffers; ++buffer) {
        const auto* samples = static_cast<const float*>(list.mBuffers[buffer].mData);
        for (UInt32 frame = 0; frame < frames; ++frame) merged[frame] += samples[frame];
    }
    return merged;
}

void makeBufferSilent(AudioBufferList& list) {
    for (UInt32 buffer = 0; buffer < list.mNumberBuffers; ++buffer)
        std::memset(list.mBuffers[buffer].mData, 0, list.mBuffers[buffer].mDataByteSize);
}

}  // namespace audio_relay
