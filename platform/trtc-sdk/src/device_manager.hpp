#pragma once
// The process's media devices: from the setting TRTC_MEDIA_DEVICES ("<kind> <id> <name>"
// entries separated by ';', kind mic, speaker or camera; one of each when unset), read when the
// manager is first used. The first device of a kind is current until another is chosen; each
// kind has a volume (100) and a mute switch; the microphone and speaker tests run or not.
// Tests plug devices in and out (the probe's plug_device and unplug_device): every live
// sub-cloud then hears onDeviceChange on its event thread. Every call is logged.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc::standin {

class DeviceManager final : public ITXDeviceManager {
  public:
    static DeviceManager& instance();

    ITXDeviceCollection* getDevicesList(TXMediaDeviceType type) override;
    std::int32_t setCurrentDevice(TXMediaDeviceType type, const char* deviceId) override;
    ITXDeviceInfo* getCurrentDevice(TXMediaDeviceType type) override;
    std::int32_t setCurrentDeviceVolume(TXMediaDeviceType type, std::uint32_t volume) override;
    std::uint32_t getCurrentDeviceVolume(TXMediaDeviceType type) override;
    std::int32_t setCurrentDeviceMute(TXMediaDeviceType type, bool mute) override;
    bool getCurrentDeviceMute(TXMediaDeviceType type) override;
    std::int32_t startMicDeviceTest(std::uint32_t interval) override;
    std::int32_t startMicDeviceTest(std::uint32_t interval, bool playback) override;
    std::int32_t stopMicDeviceTest() override;
    std::int32_t startSpeakerDeviceTest(const char* filePath) override;
    std::int32_t stopSpeakerDeviceTest() override;

    struct Device {
        std::string id;
        std::string name;
    };

    // False for an unknown kind or an id the kind has already.
    bool plug(TXMediaDeviceType type, Device device);
    // False for an unknown kind or device. The current device, when it goes, is followed by the
    // kind's first.
    bool unplug(TXMediaDeviceType type, const std::string& id);

  private:
    DeviceManager();
    struct Kind {
        std::vector<Device> devices;
        std::size_t current = 0;
        std::uint32_t volume = 100;
        bool muted = false;
    };
    // The kind's record, null for an unknown kind; call under lock_.
    Kind* kind_of(TXMediaDeviceType type);

    std::mutex lock_;
    std::array<Kind, 3> kinds_;
    bool mic_test_ = false;
    bool speaker_test_ = false;
};

}  // namespace trtc::standin
