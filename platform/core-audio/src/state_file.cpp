/*
 * Converts the system's state to JSON and merges such JSON back. Devices are named by UID and not
 * by object id, so the text does not depend on one process's numbering. apply_state takes over
 * only values that have the right type, are allowed and differ from the present ones, and returns
 * a change for each property affected, so reading back one's own state reports nothing. Rates of
 * hosted devices are the exception: they are recorded and queued in hosted_rates_to_apply for
 * SharedState to apply, and give no change here.
 */
#include "state_file.hpp"

#include "device_io.hpp"
#include "property_answers.hpp"

namespace core_audio {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::pair<const char*, AudioObjectPropertySelector> kDefaults[] = {
    {"default_input", kAudioHardwarePropertyDefaultInputDevice},
    {"default_output", kAudioHardwarePropertyDefaultOutputDevice},
    {"default_system_output", kAudioHardwarePropertyDefaultSystemOutputDevice}};

// Any selector other than the first two means the system output, so callers pass only those of
// kDefaults.
AudioObjectID& default_slot(HalSystem& system, AudioObjectPropertySelector selector) {
    if (selector == kAudioHardwarePropertyDefaultInputDevice) return system.default_input;
    if (selector == kAudioHardwarePropertyDefaultOutputDevice) return system.default_output;
    return system.default_system_output;
}

// A level outside 0 to 1 is skipped, not clamped as in write_property: 1.2 in the file leaves the
// slot as it is.
void take_volume(Float32& slot, const Json& value, PropertyChange change,
                 std::vector<PropertyChange>& changes) {
    if (!value.is_number()) return;
    const auto level = value.get<Float32>();
    if (level < 0.0f || level > 1.0f || level == slot) return;
    slot = level;
    changes.push_back(change);
}

void apply_device(Device& device, const Json& entry, std::vector<PropertyChange>& changes) {
    if (entry.contains("sample_rate") && entry["sample_rate"].is_number()) {
        const auto rates = available_rates(device);
        const auto rate = entry["sample_rate"].get<Float64>();
        // change_rate does not check the rate itself, so one this device does not offer is dropped
        // here. It returns nothing when the rate is already set.
        if (std::ranges::find(rates, rate) != rates.end())
            for (const PropertyChange& change : change_rate(device, rate))
                changes.push_back(change);
    }
    // The type test turns away negative and fractional numbers. The bounds match those of
    // write_property.
    if (entry.contains("buffer_frames") && entry["buffer_frames"].is_number_unsigned()) {
        const auto frames = entry["buffer_frames"].get<UInt32>();
        if (frames >= 16 && frames <= 8192 && frames != device.settings.buffer_frames) {
            device.settings.buffer_frames = frames;
            device.io().set_buffer_frames(frames);
            changes.push_back(
                {device.id,
                 {kAudioDevicePropertyBufferFrameSize, kAudioObjectPropertyScopeGlobal, 0}});
        }
    }
    for (Direction direction : {Direction::Input, Direction::Output}) {
        const char* key = direction == Direction::Input ? "input" : "output";
        if (!device.has(direction) || !entry.contains(key) || !entry[key].is_object()) continue;
        const Json& volumes = entry[key];
        const auto scope = direction == Direction::Input ? kAudioObjectPropertyScopeInput
                                                         : kAudioObjectPropertyScopeOutput;
        const auto index = static_cast<std::size_t>(direction);
        if (volumes.contains("main_volume"))
            take_volume(
                device.settings.main_volume[index], volumes["main_volume"],
                {device.id, {kAudioHardwareServiceDeviceProperty_VirtualMainVolume, scope, 0}},
                changes);
        if (!volumes.contains("channel_volumes") || !volumes["channel_volumes"].is_array())
            continue;
        auto& channels = device.settings.channel_volume[index];
        // Stops at the shorter of the two lists: with 2 channels and 3 stored volumes the third is
        // ignored, with 1 stored volume the second channel keeps its level.
        for (std::size_t channel = 0;
             channel < channels.size() && channel < volumes["channel_volumes"].size(); ++channel)
            take_volume(
                channels[channel], volumes["channel_volumes"][channel],
                {device.id,
                 {kAudioDevicePropertyVolumeScalar, scope, static_cast<UInt32>(channel + 1)}},
                changes);
    }
}

}  // namespace

Json state_of(const HalSystem& system) {
    Json state = Json::object();
    for (const auto& [key, selector] : kDefaults) {
        // default_slot hands out a mutable reference for apply_state's sake; here it is only read,
        // so the const_cast changes nothing.
        const AudioObjectID id = default_slot(const_cast<HalSystem&>(system), selector);
        // No default is written as null. apply_state takes only strings, so a process reading the
        // null keeps the default it has.
        state[key] = id ? Json(system.uid_of(id)) : Json(nullptr);
    }
    Json devices = Json::object();
    for (const auto& device : system.devices) {
        Json entry = {{"sample_rate", device->settings.sample_rate},
                      {"buffer_frames", device->settings.buffer_frames}};
        for (Direction direction : {Direction::Input, Direction::Output}) {
            if (!device->has(direction)) continue;
            const auto index = static_cast<std::size_t>(direction);
            entry[direction == Direction::Input ? "input" : "output"] = {
                {"main_volume", device->settings.main_volume[index]},
                {"channel_volumes", device->settings.channel_volume[index]}};
        }
        devices[device->config.uid] = std::move(entry);
    }
    state["devices"] = std::move(devices);
    state["hosted_rates"] = system.hosted_rates;
    return state;
}

// Each section is optional, and one that is missing or of the wrong type is passed over, leaving
// those settings alone. The hosted rates come before the devices because a missing "devices"
// section returns early.
std::vector<PropertyChange> apply_state(HalSystem& system, const Json& state) {
    std::vector<PropertyChange> changes;
    if (!state.is_object()) return changes;
    for (const auto& [key, selector] : kDefaults) {
        if (!state.contains(key) || !state[key].is_string()) continue;
        const AudioObjectID device = system.device_with_uid(state[key].get<std::string>());
        const Direction direction = selector == kAudioHardwarePropertyDefaultInputDevice
                                        ? Direction::Input
                                        : Direction::Output;
        AudioObjectID& slot = default_slot(system, selector);
        // The device must have the right direction in this process too; otherwise the present
        // default stays.
        if (!system.has_direction(device, direction) || slot == device) continue;
        slot = device;
        changes.push_back(
            {kAudioObjectSystemObject, {selector, kAudioObjectPropertyScopeGlobal, 0}});
    }
    if (state.contains("hosted_rates") && state["hosted_rates"].is_object())
        for (const auto& [uid, rate] : state["hosted_rates"].items()) {
            const AudioObjectID device = system.device_with_uid(uid);
            if (!rate.is_number() || !system.hosted(device)) continue;
            const auto value = rate.get<Float64>();
            const auto known = system.hosted_rates.find(uid);
            // A rate already recorded is not queued again, so rereading the file does not set it
            // on the plug-in each time.
            if (known != system.hosted_rates.end() && known->second == value) continue;
            system.hosted_rates[uid] = value;
            // Only queued, because the caller holds the system's lock and the plug-in has to be
            // called outside it.
            system.hosted_rates_to_apply.emplace_back(device, value);
        }
    if (!state.contains("devices") || !state["devices"].is_object()) return changes;
    // Goes through this system's devices and not the file's, so entries for devices unknown here
    // are ignored.
    for (const auto& device : system.devices)
        if (state["devices"].contains(device->config.uid))
            apply_device(*device, state["devices"][device->config.uid], changes);
    return changes;
}

}  // namespace core_audio
