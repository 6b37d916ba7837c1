#pragma once
// The sample formats the units move: packed 32-bit float, interleaved (one buffer) or not (one
// buffer per channel), and the copy between two of them.

#include <vector>

#include "core_audio/audio_toolbox.h"

namespace core_audio::toolbox {

// Linear PCM, 32-bit float, packed.
bool isFloatFormat(const AudioStreamBasicDescription& format);
bool isNonInterleaved(const AudioStreamBasicDescription& format);
// The buffers a list of the format has.
UInt32 bufferCount(const AudioStreamBasicDescription& format);
// A client's format: non-interleaved 32-bit float.
AudioStreamBasicDescription clientFormat(Float64 rate, UInt32 channels);

// Frames of `src` in `to`'s layout: channel c from channel c, channels the source lacks zeroed.
void convertFrames(const AudioBufferList& src, const AudioStreamBasicDescription& from,
                   AudioBufferList& dst, const AudioStreamBasicDescription& to, UInt32 frames);
void zeroFrames(AudioBufferList& list, const AudioStreamBasicDescription& format, UInt32 frames);

// The sample memory a unit lends to lists whose buffers come without data.
class BufferListStorage {
  public:
    void allocate(const AudioStreamBasicDescription& format, UInt32 maxFrames);
    // Gives each buffer of `list` without data the storage's memory and sets its byte size for
    // `frames` frames; kAudio_ParamError for a list of the wrong shape or too many frames.
    OSStatus lend(AudioBufferList& list, UInt32 frames);
    // A list of the format over the whole storage, sized for `frames` frames.
    AudioBufferList& list(UInt32 frames);

  private:
    AudioStreamBasicDescription format_{};
    UInt32 maxFrames_ = 0;
    std::vector<std::vector<float>> samples_;
    std::vector<unsigned char> listBytes_;
};

}  // namespace core_audio::toolbox
