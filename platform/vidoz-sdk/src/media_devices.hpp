#pragma once
// The machine's cameras, speakers and microphones as the stand-in sees them, one list per kind
// ("video", "playback", "recording"), from the setting kDevicesSetting or the default list, and
// changed while the process runs by the test control (plug, unplug). Each kind's default device
// is its first one at start; once unplugged, the kind has no default until it comes back. Also
// the machine's device volumes and mutes and the application's volume and mute, and a count of
// device collections that were open at the same time as another of their group (video, or
// audio: playback and recording).

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vidoz_sdk/vidoz_device_manager.hpp"

namespace vidoz::standin {

// Entries "kind|name|id" separated by ';'.
inline constexpr std::string_view kDevicesSetting = "VIDOZ_MEDIA_DEVICES";

struct MediaDevice {
    std::string name;
    std::string id;
};

struct AudioLevels {
    int playback_volume = 255;
    bool playback_mute = false;
    int recording_volume = 255;
    bool recording_mute = false;
    int application_volume = 100;
    bool application_mute = false;
};

class MediaDevices {
  public:
    static MediaDevices& instance();

    std::vector<MediaDevice> list(const std::string& kind);
    // 0 with the kind's default device written, or -ERR_NOT_READY when it has none.
    int default_device(const std::string& kind, MediaDevice& out);
    // Whether the id is terminated within the id buffer and names a device of that kind.
    bool known(const std::string& kind, const char* id);
    void plug(const std::string& kind, MediaDevice device);
    bool unplug(const std::string& kind, const std::string& id);

    // Marks a collection of the group open, counting an overlap when another one is; and closed.
    void open_collection(const std::string& group);
    void close_collection(const std::string& group);
    int overlaps();

    // The levels, changed under the devices' lock.
    template <class Change>
    auto with_levels(Change&& change) {
        std::lock_guard guard(lock_);
        return change(levels_);
    }

  private:
    MediaDevices();

    std::mutex lock_;
    std::map<std::string, std::vector<MediaDevice>> kinds_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, int> open_;
    int overlaps_ = 0;
    AudioLevels levels_;
};

// A snapshot of one kind's devices at enumeration, its group marked open until release.
class DeviceCollection final : public rtc::IAudioDeviceCollection {
  public:
    DeviceCollection(std::string kind, std::string group);
    ~DeviceCollection();
    void release() override { delete this; }
    int getCount() override;
    int getDevice(int index, char deviceName[rtc::MAX_DEVICE_ID_LENGTH],
                  char deviceId[rtc::MAX_DEVICE_ID_LENGTH]) override;
    int getDefaultDevice(char deviceName[rtc::MAX_DEVICE_ID_LENGTH],
                         char deviceId[rtc::MAX_DEVICE_ID_LENGTH]) override;
    int setApplicationVolume(int volume) override;
    int setApplicationMute(bool mute) override;

  private:
    const std::string kind_;
    const std::string group_;
    const std::vector<MediaDevice> devices_;
};

}  // namespace vidoz::standin
