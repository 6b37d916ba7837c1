#pragma once
// One configured device: its objects (the device and a stream per direction), what the
// configuration fixes and the settings that can change while it lives.

#include <array>
#include <memory>
#include <vector>

#include "core_audio/core_audio_types.h"
#include "device_config.hpp"

namespace core_audio {

class DeviceIo;

enum class Direction { Input = 0, Output = 1 };

// The settings of a device that calls (of this process or another) change.
struct DeviceSettings {
    Float64 sample_rate = 48000.0;
    UInt32 buffer_frames = 512;
    // Per direction (input, output): the virtual main volume and one volume per channel.
    std::array<Float32, 2> main_volume{1.0f, 1.0f};
    std::array<std::vector<Float32>, 2> channel_volume;
};

class Device {
  public:
    // The device's objects are `id` and, for its input and output, the next two IDs.
    Device(DeviceConfig config, AudioObjectID id);
    ~Device();

    const DeviceConfig config;
    const AudioObjectID id;
    DeviceSettings settings;  // under the system's lock

    bool has(Direction direction) const;
    // The stream of the direction, or 0.
    AudioObjectID stream(Direction direction) const;
    // Interleaved packed 32-bit float at the current rate.
    AudioStreamBasicDescription format() const;
    DeviceIo& io() const { return *io_; }

  private:
    std::unique_ptr<DeviceIo> io_;
};

AudioStreamBasicDescription float_format(Float64 rate, UInt32 channels);

}  // namespace core_audio
