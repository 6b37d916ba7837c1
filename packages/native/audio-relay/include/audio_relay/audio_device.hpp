#pragma once
// The record the play-through engine keeps of its input or output device: the figures it reads
// once, each through a status check that leaves the field 0 when the read fails.

#include "core_audio/audio_hardware.h"

namespace audio_relay {

class AudioDevice {
  public:
    // Identifier 0 (no device) reads nothing; otherwise safety offset, buffer frame size, latency
    // (twice) and stream format are read in that order from the direction's scope.
    AudioDevice(AudioObjectID identifier, bool isInput);

    AudioObjectID identifier;
    bool isInput;
    UInt32 safetyOffset = 0;
    UInt32 bufferSizeFrames = 0;
    UInt32 streamLatency = 0;
    UInt32 deviceLatency = 0;
    AudioStreamBasicDescription format{};
};

}  // namespace audio_relay
