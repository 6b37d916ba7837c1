/*
 * Sets up a device's state from its configuration and derives its stream IDs and format. The rate
 * follows the changeable settings, while directions and channel count stay fixed.
 */
#include "device.hpp"

#include "device_io.hpp"

namespace core_audio {

AudioStreamBasicDescription float_format(Float64 rate, UInt32 channels) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    // Samples are interleaved, so a frame holds one 4-byte float per channel: 2 channels give 8
    // bytes.
    format.mBytesPerPacket = 4 * channels;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4 * channels;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

Device::Device(DeviceConfig configured, AudioObjectID object)
    : config(std::move(configured)), id(object), io_(std::make_unique<DeviceIo>(*this)) {
    // io_ is built before this body runs, so DeviceIo's constructor still sees the default
    // settings.
    settings.sample_rate = config.sample_rate;
    settings.buffer_frames = config.buffer_frames;
    for (auto& volumes : settings.channel_volume) volumes.assign(config.channels, 1.0f);
}

Device::~Device() = default;

bool Device::has(Direction direction) const {
    return direction == Direction::Input ? config.input.has_value() : config.output_wav.has_value();
}

AudioObjectID Device::stream(Direction direction) const {
    if (!has(direction)) return 0;
    // With id 16, input is 17 and output 18, even without an input.
    return id + (direction == Direction::Input ? 1 : 2);
}

AudioStreamBasicDescription Device::format() const {
    return float_format(settings.sample_rate, config.channels);
}

}  // namespace core_audio
