#pragma once
// The devices a configuration file describes, in its order.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace core_audio {

struct InputSource {
    std::string wav;       // a WAV file played in a loop, or
    double tone_hz = 0.0;  // a sine tone of this frequency (when no file is named)
};

struct DeviceConfig {
    std::string uid;
    std::string name;
    std::optional<InputSource> input;
    std::optional<std::string> output_wav;  // the file an output writes what it plays to
    UInt32 channels = 2;
    Float64 sample_rate = 48000.0;
    UInt32 buffer_frames = 512;
    UInt32 safety_offset = 0;
    UInt32 latency = 0;
    double clock_scalar = 1.0;
    bool default_input = false;
    bool default_output = false;
};

// The devices of the file, or why it cannot serve.
std::expected<std::vector<DeviceConfig>, std::string> load_device_config(const std::string& path);

}  // namespace core_audio
