#include "mac_screen_capture/audio_device_list.hpp"

#include <cstddef>

#include "core_audio/audio_hardware.h"

namespace mac_screen_capture {
namespace {

bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int more = lead < 0x80           ? 0
                         : (lead >> 5) == 0x6  ? 1
                         : (lead >> 4) == 0xE  ? 2
                         : (lead >> 3) == 0x1E ? 3
                                               : -1;
        if (more < 0 || (more > 0 && i + more >= text.size())) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

AudioDevice::AudioDevice(std::uint32_t identifier, bool isInput)
    : identifier(identifier), isInput(isInput) {}

AudioDeviceList::AudioDeviceList(bool areInputs) : areInputs(areInputs) { build(); }

void AudioDeviceList::build() {
    const AudioObjectPropertyScope scope =
        areInputs ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput;
    const AudioObjectPropertyAddress list{kAudioHardwarePropertyDevices,
                                          kAudioObjectPropertyScopeGlobal,
                                          kAudioObjectPropertyElementMain};
    UInt32 size = 0;
    AudioObjectGetPropertyDataSize(kAudioObjectSystemObject, &list, 0, nullptr, &size);
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID));
    if (!ids.empty())
        AudioObjectGetPropertyData(kAudioObjectSystemObject, &list, 0, nullptr, &size, ids.data());

    std::vector<AudioDevice> found;
    for (AudioObjectID id : ids) {
        AudioDevice device(id, areInputs);
        if (id != 0) {
            const AudioObjectPropertyAddress format{kAudioDevicePropertyStreamFormat, scope,
                                                    kAudioObjectPropertyElementMain};
            UInt32 formatSize = sizeof device.format;
            AudioObjectGetPropertyData(id, &format, 0, nullptr, &formatSize, &device.format);
        }
        found.push_back(device);
    }

    devices.clear();
    for (const AudioDevice& device : found) {
        const AudioObjectPropertyAddress layout{kAudioDevicePropertyStreamConfiguration, scope,
                                                kAudioObjectPropertyElementMain};
        UInt32 layoutSize = 0;
        std::uint32_t channels = 0;
        if (AudioObjectGetPropertyDataSize(device.identifier, &layout, 0, nullptr, &layoutSize) ==
                0 &&
            layoutSize >= offsetof(AudioBufferList, mBuffers)) {
            std::vector<std::max_align_t> room(layoutSize / sizeof(std::max_align_t) + 1);
            auto* buffers = reinterpret_cast<AudioBufferList*>(room.data());
            if (AudioObjectGetPropertyData(device.identifier, &layout, 0, nullptr, &layoutSize,
                                           buffers) == 0)
                for (UInt32 i = 0; i < buffers->mNumberBuffers; ++i)
                    channels += buffers->mBuffers[i].mNumberChannels;
        }
        if (channels == 0) continue;
        const AudioObjectPropertyAddress name{kAudioDevicePropertyDeviceName, scope,
                                              kAudioObjectPropertyElementMain};
        char buffer[1024] = {};
        UInt32 nameSize = sizeof buffer;
        std::string text;
        if (AudioObjectGetPropertyData(device.identifier, &name, 0, nullptr, &nameSize, buffer) ==
            0)
            text.assign(buffer, nameSize);
        if (!valid_utf8(text)) text.clear();
        devices.emplace_back(std::move(text), device.identifier);
    }
}

}  // namespace mac_screen_capture
