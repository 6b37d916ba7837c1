#pragma once
// Buffer-list helpers of the engine's callbacks.

#include <vector>

#include "core_audio/core_audio_types.h"

namespace audio_relay {

// Frame i of the result is the sum of sample i (a 32-bit float) of every buffer; every buffer
// must hold `frames` samples.
std::vector<float> mergeAudioBufferList(const AudioBufferList& list, UInt32 frames);
// Zeroes the bytes of every buffer.
void makeBufferSilent(AudioBufferList& list);

}  // namespace audio_relay
