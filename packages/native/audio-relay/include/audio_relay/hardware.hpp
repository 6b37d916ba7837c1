#pragma once
// The device-access layer the relay works through, over the HAL: the system's devices in order,
// the default devices (get, set), names, volumes, and two notifications posted on the process's
// notification center when the default output or the default system output device changes.
// Everything here is meant for the main thread; the notifications arrive on the main queue.

#include <optional>
#include <string>
#include <vector>

#include "audio_relay/notification_center.hpp"
#include "core_audio/audio_hardware.h"

namespace audio_relay {

class AudioHardwareDevice {
  public:
    explicit AudioHardwareDevice(AudioObjectID id) : id(id) {}

    std::string name() const;
    // "<name> (id <id>)"
    std::string description() const;
    // Whether the device has at least one stream in the scope's direction.
    bool hasStreams(AudioObjectPropertyScope scope) const;
    bool isDefaultInputDevice() const;
    bool isDefaultOutputDevice() const;
    void setAsDefaultOutputDevice() const;
    void setAsDefaultSystemOutputDevice() const;

    std::optional<float> virtualMainVolume(AudioObjectPropertyScope scope) const;
    bool canSetVirtualMainVolume(AudioObjectPropertyScope scope) const;
    void setVirtualMainVolume(float volume, AudioObjectPropertyScope scope) const;
    bool canSetVolume(UInt32 channel, AudioObjectPropertyScope scope) const;
    void setVolume(float volume, UInt32 channel, AudioObjectPropertyScope scope) const;

    AudioObjectID id;
};

class AudioHardware {
  public:
    static constexpr const char* defaultOutputDeviceChanged = "defaultOutputDeviceChanged";
    static constexpr const char* defaultSystemOutputDeviceChanged =
        "defaultSystemOutputDeviceChanged";

    // One per process, made at the first use on the main thread; from then on it posts the two
    // notifications on NotificationCenter::defaultCenter().
    static AudioHardware& shared();

    std::vector<AudioHardwareDevice> allDevices() const;
    std::vector<AudioHardwareDevice> allInputDevices() const;
    std::vector<AudioHardwareDevice> allOutputDevices() const;
    std::optional<AudioHardwareDevice> defaultOutputDevice() const;
    std::optional<AudioHardwareDevice> defaultSystemOutputDevice() const;

  private:
    AudioHardware();
};

}  // namespace audio_relay
