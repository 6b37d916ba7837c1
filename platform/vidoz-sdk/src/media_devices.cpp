/*
 * Keeps the process's one list of devices, its audio levels and the count of open collections
 * behind a single lock. The list is read from the environment once, at first use, and then changes
 * through plug and unplug. A DeviceCollection copies one kind's list when it is built and marks
 * its group open until it is destroyed, but it asks the shared state again for the default device.
 * Log lines are written outside the lock.
 */
#include "media_devices.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "call_log.hpp"
#include "vidoz_sdk/vidoz_base.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

namespace {

constexpr std::string_view kDefaultDevices =
    "video|Stand-in Camera A|standin-camera-a;video|Stand-in Camera B|standin-camera-b;"
    "playback|Stand-in Speaker|standin-speaker;recording|Stand-in Microphone|standin-microphone";

// 0, or -ERR_INVALID_ARGUMENT for a text that does not fit a device buffer with its terminator.
int copy_text(char* buffer, std::string_view text) {
    // The size must stay below the limit because the terminator needs one byte. Longer text is
    // refused whole, not cut.
    if (!buffer || text.size() >= std::size_t{rtc::MAX_DEVICE_ID_LENGTH})
        return -ERR_INVALID_ARGUMENT;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 0;
}

}  // namespace

MediaDevices& MediaDevices::instance() {
    static auto* devices = new MediaDevices();  // used by engine threads until the process ends
    return *devices;
}

MediaDevices::MediaDevices() {
    const char* setting = std::getenv(std::string(kDevicesSetting).c_str());
    // Any value of the setting replaces the default list whole, and an empty one gives no devices.
    const std::string_view text = setting ? setting : kDefaultDevices;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further ';' find() gives npos and min() turns it into the end of the text; at
        // then passes the size and the loop ends.
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view entry = text.substr(at, end - at);
        at = end + 1;
        const std::size_t first = entry.find('|');
        const std::size_t second =
            first == std::string_view::npos ? first : entry.find('|', first + 1);
        // Entries with fewer than two '|' are skipped. The entry video|Cam|c1 gives kind video,
        // name Cam and id c1; a third '|' would stay in the id.
        if (second == std::string_view::npos) continue;
        const std::string kind(entry.substr(0, first));
        MediaDevice device{std::string(entry.substr(first + 1, second - first - 1)),
                           std::string(entry.substr(second + 1))};
        // Only the first entry of a kind sets its default, and nothing changes it later. A kind
        // absent at start therefore has no default even after a device is plugged.
        if (!defaults_.contains(kind)) defaults_[kind] = device.id;
        kinds_[kind].push_back(std::move(device));
    }
}

std::vector<MediaDevice> MediaDevices::list(const std::string& kind) {
    std::lock_guard guard(lock_);
    return kinds_[kind];
}

int MediaDevices::default_device(const std::string& kind, MediaDevice& out) {
    std::lock_guard guard(lock_);
    const auto& devices = kinds_[kind];
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const MediaDevice& d) {
        return defaults_.contains(kind) && d.id == defaults_[kind];
    });
    if (found == devices.end()) return -ERR_NOT_READY;
    out = *found;
    return 0;
}

bool MediaDevices::known(const std::string& kind, const char* id) {
    // This comes before the comparison below, which reads id up to its terminator.
    if (!id || strnlen(id, rtc::MAX_DEVICE_ID_LENGTH) == rtc::MAX_DEVICE_ID_LENGTH) return false;
    std::lock_guard guard(lock_);
    const auto& devices = kinds_[kind];
    return std::any_of(devices.begin(), devices.end(),
                       [&](const MediaDevice& device) { return device.id == id; });
}

void MediaDevices::plug(const std::string& kind, MediaDevice device) {
    CallLog::instance().append(fmt::format("device plugged {} {}", kind, device.id));
    std::lock_guard guard(lock_);
    kinds_[kind].push_back(std::move(device));
}

bool MediaDevices::unplug(const std::string& kind, const std::string& id) {
    CallLog::instance().append(fmt::format("device unplugged {} {}", kind, id));
    std::lock_guard guard(lock_);
    auto& devices = kinds_[kind];
    const auto before = devices.size();
    // plug() accepts an id that is already listed, so this can remove several entries at once.
    std::erase_if(devices, [&](const MediaDevice& device) { return device.id == id; });
    return devices.size() != before;
}

void MediaDevices::open_collection(const std::string& group) {
    bool overlapping = false;
    {
        std::lock_guard guard(lock_);
        // The count before the increment decides: a first audio collection goes from 0 to 1
        // without an overlap, and a second one opened before its release goes from 1 to 2 and adds
        // one.
        overlapping = open_[group]++ > 0;
        if (overlapping) ++overlaps_;
    }
    if (overlapping)
        CallLog::instance().append(fmt::format("overlapping {} device collections", group));
}

void MediaDevices::close_collection(const std::string& group) {
    std::lock_guard guard(lock_);
    --open_[group];
}

int MediaDevices::overlaps() {
    std::lock_guard guard(lock_);
    return overlaps_;
}

// kind_ must stay declared before devices_, since members are initialised in declaration order and
// the list is looked up by kind_.
DeviceCollection::DeviceCollection(std::string kind, std::string group)
    : kind_(std::move(kind)),
      group_(std::move(group)),
      devices_(MediaDevices::instance().list(kind_)) {
    MediaDevices::instance().open_collection(group_);
}

DeviceCollection::~DeviceCollection() { MediaDevices::instance().close_collection(group_); }

int DeviceCollection::getCount() { return static_cast<int>(devices_.size()); }

int DeviceCollection::getDevice(int index, char name[rtc::MAX_DEVICE_ID_LENGTH],
                                char id[rtc::MAX_DEVICE_ID_LENGTH]) {
    if (index < 0 || index >= getCount()) return -ERR_INVALID_ARGUMENT;
    const MediaDevice& device = devices_[static_cast<std::size_t>(index)];
    // The name is written first, so an id that is too long returns an error with the name already
    // in its buffer.
    if (const int code = copy_text(name, device.name)) return code;
    return copy_text(id, device.id);
}

int DeviceCollection::getDefaultDevice(char name[rtc::MAX_DEVICE_ID_LENGTH],
                                       char id[rtc::MAX_DEVICE_ID_LENGTH]) {
    MediaDevice device;
    // This reads the current state, not the snapshot: after an unplug it can fail while getCount()
    // still includes the device.
    if (const int code = MediaDevices::instance().default_device(kind_, device)) return code;
    if (const int code = copy_text(name, device.name)) return code;
    return copy_text(id, device.id);
}

int DeviceCollection::setApplicationVolume(int volume) {
    const std::string line = fmt::format("setApplicationVolume {} volume={}", kind_, volume);
    if (volume < 0 || volume > 255) {
        CallLog::instance().append(line + " -> " + std::to_string(-ERR_INVALID_ARGUMENT));
        return -ERR_INVALID_ARGUMENT;
    }
    // The process has one application volume, so playback and recording collections set the same
    // value.
    MediaDevices::instance().with_levels(
        [&](AudioLevels& levels) { levels.application_volume = volume; });
    CallLog::instance().append(line + " -> 0");
    return 0;
}

int DeviceCollection::setApplicationMute(bool mute) {
    MediaDevices::instance().with_levels(
        [&](AudioLevels& levels) { levels.application_mute = mute; });
    CallLog::instance().append(fmt::format("setApplicationMute {} mute={} -> 0", kind_, mute));
    return 0;
}

void plug_device(const std::string& kind, const std::string& name, const std::string& id) {
    MediaDevices::instance().plug(kind, {name, id});
}

bool unplug_device(const std::string& kind, const std::string& id) {
    return MediaDevices::instance().unplug(kind, id);
}

int device_collection_overlaps() { return MediaDevices::instance().overlaps(); }

}  // namespace vidoz::standin
