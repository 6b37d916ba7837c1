#pragma once
// What the system object, the devices and their streams answer for an address, and what a set
// changes. Called under the system's lock.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "hal_system.hpp"

namespace core_audio {

struct PropertyValue {
    std::vector<std::uint8_t> bytes;
    // For a list, the size of one entry: the list is cut to the caller's room in whole entries.
    std::size_t entry_size = 0;
    std::optional<std::string> cf_string;  // handed out as a new CFStringRef
};

std::expected<PropertyValue, OSStatus> read_property(const HalSystem& system, AudioObjectID object,
                                                     const AudioObjectPropertyAddress& address);
// Whether the object's property can be set ('who?' or '!obj' when it has none).
std::expected<bool, OSStatus> property_settable(const HalSystem& system, AudioObjectID object,
                                                const AudioObjectPropertyAddress& address);
// The properties whose values the set changed.
std::expected<std::vector<PropertyChange>, OSStatus> write_property(
    HalSystem& system, AudioObjectID object, const AudioObjectPropertyAddress& address,
    const void* data, UInt32 size);

// The nominal rates a device offers: the common ones and its configured rate.
std::vector<Float64> available_rates(const Device& device);
// Sets the device's rate; the changes it makes (none when it had that rate).
std::vector<PropertyChange> change_rate(Device& device, Float64 rate);

}  // namespace core_audio
