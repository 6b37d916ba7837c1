#pragma once
// The CoreAudio devices of one direction that have channels on it, with their names, as the
// capture tool resolves the audio device identifier that the user interface sends.

#include <cstdint>
#include <string>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace mac_screen_capture {

class AudioDevice {
  public:
    AudioDevice(std::uint32_t identifier, bool isInput);
    std::uint32_t identifier;
    bool isInput;
    AudioStreamBasicDescription format{};  // zero until read
};

class Device {
  public:
    Device(std::string name, std::uint32_t identifier)
        : name(std::move(name)), identifier(identifier) {}
    // The bytes the HAL gives, its terminating zero included; "" when they are not UTF-8.
    std::string name;
    std::uint32_t identifier;
};

class AudioDeviceList {
  public:
    explicit AudioDeviceList(bool areInputs);
    void build();

    std::vector<Device> devices;
    bool areInputs;
};

}  // namespace mac_screen_capture
