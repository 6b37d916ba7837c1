#pragma once
// Writing property values into the caller's room and reading the values of sets.

#include <cstring>
#include <initializer_list>

#include "audio_server_plugin/plugin_interface.h"

namespace veltrano {

// T may be a CF object's reference, whose value is the pointer itself: the sizeof-expression check
// reads sizeof(T) of such a T as a mistake.
// NOLINTBEGIN(bugprone-sizeof-expression)
// A fixed-size value: '!siz' when the room is smaller.
template <class T>
OSStatus answer_value(const T& value, UInt32 room, UInt32* size, void* out) {
    if (room < sizeof(T)) return kAudioHardwareBadPropertySizeError;
    std::memcpy(out, &value, sizeof(T));
    *size = sizeof(T);
    return kAudioHardwareNoError;
}
// NOLINTEND(bugprone-sizeof-expression)

// A list of object IDs cut to the whole IDs the room holds.
inline OSStatus answer_ids(std::initializer_list<AudioObjectID> ids, UInt32 room, UInt32* size,
                           void* out) {
    UInt32 count = 0;
    for (AudioObjectID id : ids) {
        if ((count + 1) * sizeof(AudioObjectID) > room) break;
        std::memcpy(static_cast<char*>(out) + count * sizeof(AudioObjectID), &id, sizeof id);
        ++count;
    }
    *size = count * static_cast<UInt32>(sizeof(AudioObjectID));
    return kAudioHardwareNoError;
}

// The value of a set: '!siz' unless the data is exactly its size.
// NOLINTBEGIN(bugprone-sizeof-expression): T may be a CF object's reference, as above.
template <class T>
OSStatus read_set_value(UInt32 size, const void* data, T& value) {
    if (size != sizeof(T)) return kAudioHardwareBadPropertySizeError;
    std::memcpy(&value, data, sizeof(T));
    return kAudioHardwareNoError;
}
// NOLINTEND(bugprone-sizeof-expression)

}  // namespace veltrano
