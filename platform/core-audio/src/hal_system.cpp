/*
 * Builds the process's set of audio devices from environment variables and finds them again by ID,
 * uid or direction. The first use runs reload(), which takes down what was there, makes the
 * configured devices, hosts the plug-in bundles after them, settles the defaults and then creates
 * the shared state and the system sound, which work on the finished system. Lookups that cover
 * both kinds try configured devices before hosted ones. They take no lock and rely on the caller
 * for it.
 */
#include "hal_system.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "device_io.hpp"

namespace core_audio {

HalSystem& HalSystem::shared() {
    // Never destroyed: IO threads and queued listener calls may outlive static destruction.
    static HalSystem* system = [] {
        // Threads that call meanwhile wait until reload() is done. Nothing inside reload() may
        // call shared() on the same thread, as the static is still being initialized.
        auto* made = new HalSystem;
        made->reload();
        return made;
    }();
    return *system;
}

bool HalSystem::reload() {
    // These two were given a reference to this system, so they go before the devices they may use.
    system_sound.reset();
    shared_state.reset();
    listeners.clear();
    std::vector<std::unique_ptr<Device>> old;
    std::vector<std::unique_ptr<HostedDriver>> old_drivers;
    {
        std::lock_guard hold(lock);
        // Only swapped out under the lock and destroyed after it, because ending an IO thread
        // waits for its procedures, which may need this lock themselves.
        old.swap(devices);
        old_drivers.swap(drivers);
        default_input = default_output = default_system_output = 0;
    }
    old_drivers.clear();  // closes the hosts, whose clients stop
    old.clear();          // ends their IO threads
    injections.read_setting(std::getenv("VIRAV_CORE_AUDIO_INJECT"));
    const char* path = std::getenv("VIRAV_CORE_AUDIO_CONFIG");
    // No configuration is not an error: the system stays empty, and bundles, shared state and
    // system sound are not set up either.
    if (!path) return true;
    auto configured = load_device_config(path);
    if (!configured) {
        std::fprintf(stderr, "core-audio: %s; no devices\n", configured.error().c_str());
        return false;
    }
    std::unique_lock hold(lock);
    AudioObjectID id = kDeviceIdStep;
    for (DeviceConfig& config : *configured) {
        auto device = std::make_unique<Device>(std::move(config), id);
        // The first marked device wins, and a mark counts only if the device has that direction.
        if (device->config.default_input && device->has(Direction::Input) && !default_input)
            default_input = id;
        if (device->config.default_output && device->has(Direction::Output) && !default_output)
            default_output = id;
        devices.push_back(std::move(device));
        id += kDeviceIdStep;
    }
    host_drivers(id);
    // Without a marked default the first device of the direction is it.
    for (AudioObjectID device : device_ids()) {
        if (!default_input && has_direction(device, Direction::Input)) default_input = device;
        if (!default_output && has_direction(device, Direction::Output)) default_output = device;
    }
    default_system_output = default_output;
    // Released before the two objects below are made, since they receive this system and may lock
    // it.
    hold.unlock();
    if (const char* directory = std::getenv("VIRAV_CORE_AUDIO_STATE_DIR"))
        shared_state = std::make_unique<SharedState>(*this, directory);
    if (const char* path = std::getenv("VIRAV_CORE_AUDIO_SYSTEM_SOUND")) {
        auto sound = wav_tracks::read_wav(path);
        if (sound)
            system_sound = std::make_unique<SystemSound>(*this, std::move(*sound));
        else
            std::fprintf(stderr, "core-audio: %s; no system sound\n", sound.error().c_str());
    }
    return true;
}

void HalSystem::host_drivers(AudioObjectID next_id) {
    const char* folder = std::getenv("VIRAV_AUDIO_DRIVER_DIR");
    if (!folder) return;
    std::vector<std::string> bundles;
    std::error_code failed;
    // With the error code, a folder that cannot be opened gives an empty loop and the message
    // below instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.path().extension() == ".driver") bundles.push_back(entry.path().string());
    if (failed) std::fprintf(stderr, "core-audio: cannot read %s\n", folder);
    // Directory order is unspecified; sorting gives the same bundles the same IDs at each load.
    std::ranges::sort(bundles);
    const char* storage = std::getenv("VIRAV_CORE_AUDIO_STATE_DIR");
    for (const std::string& bundle : bundles) {
        auto driver = HostedDriver::open(bundle, storage ? storage : "", next_id, listeners);
        if (!driver) {
            std::fprintf(stderr, "core-audio: %s is not hosted: %s\n", bundle.c_str(),
                         driver.error().c_str());
            // A failed bundle uses up no ID: if the first would have been 48, the next one gets
            // 48.
            continue;
        }
        drivers.push_back(std::move(*driver));
        next_id += kDeviceIdStep;
    }
}

HostedDriver* HalSystem::hosted(AudioObjectID object) const {
    for (const auto& driver : drivers)
        if (driver->owns(object)) return driver.get();
    return nullptr;
}

IoEngine* HalSystem::io_of(AudioObjectID id) const {
    if (const Device* found = device(id)) return &found->io();
    for (const auto& driver : drivers)
        if (driver->device_id() == id) return &driver->io();
    return nullptr;
}

std::vector<AudioObjectID> HalSystem::device_ids() const {
    std::vector<AudioObjectID> ids;
    for (const auto& each : devices) ids.push_back(each->id);
    for (const auto& driver : drivers) ids.push_back(driver->device_id());
    return ids;
}

bool HalSystem::has_direction(AudioObjectID id, Direction direction) const {
    if (const Device* found = device(id)) return found->has(direction);
    for (const auto& driver : drivers)
        if (driver->device_id() == id) return driver->has(direction);
    return false;
}

std::string HalSystem::uid_of(AudioObjectID id) const {
    if (const Device* found = device(id)) return found->config.uid;
    for (const auto& driver : drivers)
        if (driver->device_id() == id) return driver->uid();
    return {};
}

AudioObjectID HalSystem::device_with_uid(const std::string& uid) const {
    for (AudioObjectID id : device_ids())
        if (uid_of(id) == uid) return id;
    return 0;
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
