#include "hal_system.hpp"

#include <cstdio>
#include <cstdlib>

#include "device_io.hpp"

namespace core_audio {

HalSystem& HalSystem::shared() {
    // Never destroyed: IO threads and queued listener calls may outlive static destruction.
    static HalSystem* system = [] {
        auto* made = new HalSystem;
        made->reload();
        return made;
    }();
    return *system;
}

bool HalSystem::reload() {
    listeners.clear();
    std::vector<std::unique_ptr<Device>> old;
    {
        std::lock_guard hold(lock);
        old.swap(devices);
        default_input = default_output = default_system_output = 0;
    }
    old.clear();  // ends their IO threads
    injections.read_setting(std::getenv("VIRAV_CORE_AUDIO_INJECT"));
    const char* path = std::getenv("VIRAV_CORE_AUDIO_CONFIG");
    if (!path) return true;
    auto configured = load_device_config(path);
    if (!configured) {
        std::fprintf(stderr, "core-audio: %s; no devices\n", configured.error().c_str());
        return false;
    }
    std::lock_guard hold(lock);
    AudioObjectID id = kDeviceIdStep;
    for (DeviceConfig& config : *configured) {
        auto device = std::make_unique<Device>(std::move(config), id);
        if (device->config.default_input && device->has(Direction::Input) && !default_input)
            default_input = id;
        if (device->config.default_output && device->has(Direction::Output) && !default_output)
            default_output = id;
        devices.push_back(std::move(device));
        id += kDeviceIdStep;
    }
    // Without a marked default the first device of the direction is it.
    for (const auto& device : devices) {
        if (!default_input && device->has(Direction::Input)) default_input = device->id;
        if (!default_output && device->has(Direction::Output)) default_output = device->id;
    }
    default_system_output = default_output;
    return true;
}

Device* HalSystem::device(AudioObjectID id) const {
    for (const auto& device : devices)
        if (device->id == id) return device.get();
    return nullptr;
}

std::optional<HalSystem::Stream> HalSystem::stream(AudioObjectID id) const {
    for (const auto& device : devices)
        for (Direction direction : {Direction::Input, Direction::Output})
            if (device->stream(direction) == id && id != 0) return Stream{device.get(), direction};
    return std::nullopt;
}

}  // namespace core_audio
