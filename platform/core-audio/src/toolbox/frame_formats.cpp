/*
 * Describes float sample layouts, copies frames between them and manages sample memory for buffer
 * lists. The copy treats both layouts alike by reducing a channel to a start pointer and a stride.
 * BufferListStorage is allocated for a format and a frame limit, then lends its memory to a
 * caller's list or to a list of its own. The list it returns is reused, so each call to list()
 * overwrites the one before.
 */
#include "frame_formats.hpp"

#include <cstddef>
#include <cstring>

namespace core_audio::toolbox {

namespace {

// Sample f of the channel is at f * stride from the returned pointer. In interleaved stereo
// channel 1 starts at offset 1 with stride 2, which gives samples 1, 3, 5.
float* channelSamples(const AudioBufferList& list, const AudioStreamBasicDescription& format,
                      UInt32 channel, UInt32& stride) {
    if (isNonInterleaved(format)) {
        stride = 1;
        return static_cast<float*>(list.mBuffers[channel].mData);
    }
    stride = format.mChannelsPerFrame;
    return static_cast<float*>(list.mBuffers[0].mData) + channel;
}

}  // namespace

// The frame size counts one buffer: for stereo it is 8 bytes interleaved and 4 bytes
// non-interleaved.
bool isFloatFormat(const AudioStreamBasicDescription& format) {
    return format.mFormatID == kAudioFormatLinearPCM &&
           (format.mFormatFlags & kAudioFormatFlagIsFloat) && format.mBitsPerChannel == 32 &&
           format.mChannelsPerFrame >= 1 && format.mFramesPerPacket == 1 &&
           format.mBytesPerFrame == (isNonInterleaved(format) ? 4 : 4 * format.mChannelsPerFrame);
}

bool isNonInterleaved(const AudioStreamBasicDescription& format) {
    return (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0;
}

UInt32 bufferCount(const AudioStreamBasicDescription& format) {
    return isNonInterleaved(format) ? format.mChannelsPerFrame : 1;
}

AudioStreamBasicDescription clientFormat(Float64 rate, UInt32 channels) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags =
        kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    // Per channel in a non-interleaved format, so it stays 4 whatever the channel count.
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// Copies frame for frame without resampling, so both sides need the same rate. Surplus source
// channels are dropped; from mono to stereo, channel 0 is copied and channel 1 is zeroed.
void convertFrames(const AudioBufferList& src, const AudioStreamBasicDescription& from,
                   AudioBufferList& dst, const AudioStreamBasicDescription& to, UInt32 frames) {
    for (UInt32 c = 0; c < to.mChannelsPerFrame; ++c) {
        UInt32 outStride = 0;
        float* out = channelSamples(dst, to, c, outStride);
        if (c >= from.mChannelsPerFrame) {
            for (UInt32 f = 0; f < frames; ++f) out[f * outStride] = 0.0f;
            continue;
        }
        UInt32 inStride = 0;
        const float* in = channelSamples(src, from, c, inStride);
        for (UInt32 f = 0; f < frames; ++f) out[f * outStride] = in[f * inStride];
    }
}

void zeroFrames(AudioBufferList& list, const AudioStreamBasicDescription& format, UInt32 frames) {
    // Bounded by the list as well as by the format, so a shorter list is not overrun.
    for (UInt32 b = 0; b < list.mNumberBuffers && b < bufferCount(format); ++b)
        std::memset(list.mBuffers[b].mData, 0,
                    static_cast<std::size_t>(frames) * format.mBytesPerFrame);
}

void BufferListStorage::allocate(const AudioStreamBasicDescription& format, UInt32 maxFrames) {
    // Lists that borrowed the memory at an earlier start keep pointing at it.
    if (maxFrames == maxFrames_ && bufferCount(format) == samples_.size() &&
        format.mBytesPerFrame == format_.mBytesPerFrame &&
        format.mFormatFlags == format_.mFormatFlags) {
        format_ = format;
        return;
    }
    format_ = format;
    maxFrames_ = maxFrames;
    const UInt32 buffers = bufferCount(format);
    // Counted in floats: 512 stereo frames take two buffers of 512, or one of 1024 when
    // interleaved.
    const UInt32 perBuffer =
        isNonInterleaved(format) ? maxFrames : maxFrames * format.mChannelsPerFrame;
    samples_.assign(buffers, std::vector<float>(perBuffer, 0.0f));
    // AudioBufferList ends in a variable-length array, so its size is the offset of that array
    // plus one AudioBuffer per buffer.
    listBytes_.assign(offsetof(AudioBufferList, mBuffers) + buffers * sizeof(AudioBuffer), 0);
}

OSStatus BufferListStorage::lend(AudioBufferList& list, UInt32 frames) {
    if (frames > maxFrames_ || list.mNumberBuffers != samples_.size()) return kAudio_ParamError;
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b) {
        AudioBuffer& buffer = list.mBuffers[b];
        const UInt32 bytes = frames * format_.mBytesPerFrame;
        // A buffer that brings its own memory keeps it and its stated size, provided it is large
        // enough; 512 interleaved stereo frames need 4096 bytes.
        if (!buffer.mData) {
            buffer.mData = samples_[b].data();
            buffer.mDataByteSize = bytes;
            buffer.mNumberChannels = isNonInterleaved(format_) ? 1 : format_.mChannelsPerFrame;
        } else if (buffer.mDataByteSize < bytes) {
            return kAudio_ParamError;
        }
    }
    return 0;
}

AudioBufferList& BufferListStorage::list(UInt32 frames) {
    auto& list = *reinterpret_cast<AudioBufferList*>(listBytes_.data());
    list.mNumberBuffers = static_cast<UInt32>(samples_.size());
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b) {
        // Clearing the pointer makes lend() fill in the memory and byte size anew for this frame
        // count.
        list.mBuffers[b].mData = nullptr;
    }
    // The status is not passed on, so callers must keep `frames` within the allocated maximum.
    lend(list, frames);
    return list;
}

}  // namespace core_audio::toolbox
