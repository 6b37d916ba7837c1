#include "device_manager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "call_log.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "wav_tracks/wav_file.hpp"

namespace trtc::standin {

namespace {

constexpr const char* kDefaultDevices =
    "mic mic-1 Built-in microphone;speaker speaker-1 Built-in speakers;camera camera-1 "
    "Integrated camera";
constexpr std::int32_t kUnknownKind = -1;
constexpr std::int32_t kMissingFile = -1;
constexpr std::int32_t kUnknownDevice = -2;
constexpr std::int32_t kVolumeOutOfRange = -3;
constexpr std::uint32_t kMaxDeviceVolume = 100;

void log(const std::string& text) { CallLog::instance().append("devices " + text); }

class Collection final : public ITXDeviceCollection {
  public:
    explicit Collection(std::vector<DeviceManager::Device> devices)
        : devices_(std::move(devices)) {}
    std::uint32_t getCount() override { return static_cast<std::uint32_t>(devices_.size()); }
    const char* getDevicePID(std::uint32_t index) override {
        return index < devices_.size() ? devices_[index].id.c_str() : "";
    }
    const char* getDeviceName(std::uint32_t index) override {
        return index < devices_.size() ? devices_[index].name.c_str() : "";
    }
    void release() override { delete this; }

  private:
    std::vector<DeviceManager::Device> devices_;
};

class Info final : public ITXDeviceInfo {
  public:
    explicit Info(DeviceManager::Device device) : device_(std::move(device)) {}
    const char* getDevicePID() override { return device_.id.c_str(); }
    const char* getDeviceName() override { return device_.name.c_str(); }
    void release() override { delete this; }

  private:
    DeviceManager::Device device_;
};

// Tells every live sub-cloud of the change, on its own event thread.
void report_change(const std::string& id, TXMediaDeviceType type, TXMediaDeviceState state) {
    report_room_event([id, type, state](ITRTCCloudCallback& callback) {
        callback.onDeviceChange(id.c_str(), type, state);
    });
}

}  // namespace

DeviceManager& DeviceManager::instance() {
    static auto* manager = new DeviceManager();  // used until the process ends
    return *manager;
}

DeviceManager::DeviceManager() {
    const char* setting = std::getenv("TRTC_MEDIA_DEVICES");
    const std::string_view text = setting ? setting : kDefaultDevices;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view entry = text.substr(at, end - at);
        at = end + 1;
        const std::size_t first = entry.find(' ');
        const std::size_t second =
            entry.find(' ', first == std::string_view::npos ? first : first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view kind = entry.substr(0, first);
        const int index = kind == "mic" ? 0 : kind == "speaker" ? 1 : kind == "camera" ? 2 : -1;
        if (index < 0) continue;
        kinds_[static_cast<std::size_t>(index)].devices.push_back(
            {std::string(entry.substr(first + 1, second - first - 1)),
             std::string(entry.substr(second + 1))});
    }
}

bool DeviceManager::plug(TXMediaDeviceType type, Device device) {
    log(fmt::format("plug type: {}, id: {}", static_cast<int>(type), device.id));
    const std::string id = device.id;
    {
        std::lock_guard guard(lock_);
        Kind* kind = kind_of(type);
        if (!kind ||
            std::ranges::any_of(kind->devices, [&](const Device& known) { return known.id == id; }))
            return false;
        kind->devices.push_back(std::move(device));
    }
    report_change(id, type, TXMediaDeviceStateAdd);
    return true;
}

bool DeviceManager::unplug(TXMediaDeviceType type, const std::string& id) {
    log(fmt::format("unplug type: {}, id: {}", static_cast<int>(type), id));
    {
        std::lock_guard guard(lock_);
        Kind* kind = kind_of(type);
        if (!kind) return false;
        const auto at = std::ranges::find_if(kind->devices,
                                             [&](const Device& known) { return known.id == id; });
        if (at == kind->devices.end()) return false;
        const auto index = static_cast<std::size_t>(at - kind->devices.begin());
        kind->devices.erase(at);
        if (index == kind->current)
            kind->current = 0;
        else if (index < kind->current)
            --kind->current;
    }
    report_change(id, type, TXMediaDeviceStateRemove);
    return true;
}

DeviceManager::Kind* DeviceManager::kind_of(TXMediaDeviceType type) {
    if (type < TXMediaDeviceTypeMic || type > TXMediaDeviceTypeCamera) return nullptr;
    return &kinds_[static_cast<std::size_t>(type)];
}

ITXDeviceCollection* DeviceManager::getDevicesList(TXMediaDeviceType type) {
    log(fmt::format("getDevicesList type: {}", static_cast<int>(type)));
    std::lock_guard guard(lock_);
    const Kind* kind = kind_of(type);
    return kind ? new Collection(kind->devices) : nullptr;
}

std::int32_t DeviceManager::setCurrentDevice(TXMediaDeviceType type, const char* deviceId) {
    const std::string id = deviceId ? deviceId : "";
    log(fmt::format("setCurrentDevice type: {}, id: {}", static_cast<int>(type), id));
    std::lock_guard guard(lock_);
    Kind* kind = kind_of(type);
    if (!kind) return kUnknownKind;
    for (std::size_t n = 0; n < kind->devices.size(); ++n)
        if (kind->devices[n].id == id) {
            kind->current = n;
            return 0;
        }
    return kUnknownDevice;
}

ITXDeviceInfo* DeviceManager::getCurrentDevice(TXMediaDeviceType type) {
    log(fmt::format("getCurrentDevice type: {}", static_cast<int>(type)));
    std::lock_guard guard(lock_);
    const Kind* kind = kind_of(type);
    if (!kind || kind->devices.empty()) return nullptr;
    return new Info(kind->devices[kind->current]);
}

std::int32_t DeviceManager::setCurrentDeviceVolume(TXMediaDeviceType type, std::uint32_t volume) {
    log(fmt::format("setCurrentDeviceVolume type: {}, volume: {}", static_cast<int>(type), volume));
    std::lock_guard guard(lock_);
    Kind* kind = kind_of(type);
    if (!kind) return kUnknownKind;
    if (volume > kMaxDeviceVolume) return kVolumeOutOfRange;
    kind->volume = volume;
    return 0;
}

std::uint32_t DeviceManager::getCurrentDeviceVolume(TXMediaDeviceType type) {
    log(fmt::format("getCurrentDeviceVolume type: {}", static_cast<int>(type)));
    std::lock_guard guard(lock_);
    const Kind* kind = kind_of(type);
    return kind ? kind->volume : 0;
}

std::int32_t DeviceManager::setCurrentDeviceMute(TXMediaDeviceType type, bool mute) {
    log(fmt::format("setCurrentDeviceMute type: {}, mute: {:d}", static_cast<int>(type), mute));
    std::lock_guard guard(lock_);
    Kind* kind = kind_of(type);
    if (!kind) return kUnknownKind;
    kind->muted = mute;
    return 0;
}

bool DeviceManager::getCurrentDeviceMute(TXMediaDeviceType type) {
    log(fmt::format("getCurrentDeviceMute type: {}", static_cast<int>(type)));
    std::lock_guard guard(lock_);
    const Kind* kind = kind_of(type);
    return kind && kind->muted;
}

std::int32_t DeviceManager::startMicDeviceTest(std::uint32_t interval) {
    log(fmt::format("startMicDeviceTest interval: {}", interval));
    std::lock_guard guard(lock_);
    mic_test_ = true;
    return 0;
}

std::int32_t DeviceManager::startMicDeviceTest(std::uint32_t interval, bool playback) {
    log(fmt::format("startMicDeviceTest interval: {}, playback: {:d}", interval, playback));
    std::lock_guard guard(lock_);
    mic_test_ = true;
    return 0;
}

std::int32_t DeviceManager::stopMicDeviceTest() {
    log("stopMicDeviceTest");
    std::lock_guard guard(lock_);
    mic_test_ = false;
    return 0;
}

std::int32_t DeviceManager::startSpeakerDeviceTest(const char* filePath) {
    const std::string path = filePath ? filePath : "";
    log("startSpeakerDeviceTest path: " + path);
    if (!wav_tracks::wav_duration_ms(path)) return kMissingFile;
    std::lock_guard guard(lock_);
    speaker_test_ = true;
    return 0;
}

std::int32_t DeviceManager::stopSpeakerDeviceTest() {
    log("stopSpeakerDeviceTest");
    std::lock_guard guard(lock_);
    speaker_test_ = false;
    return 0;
}

bool plug_device(TXMediaDeviceType type, const std::string& id, const std::string& name) {
    return DeviceManager::instance().plug(type, {id, name});
}

bool unplug_device(TXMediaDeviceType type, const std::string& id) {
    return DeviceManager::instance().unplug(type, id);
}

}  // namespace trtc::standin
