#pragma once
// The property tables of the driver's objects: each kind of object lists its selectors with
// their sizes and whether they are settable, and answers its data and its sets. The entry points
// (driver_properties.cpp) check the driver, the pointers and the object, then ask the kind.

#include <span>

#include "audio_server_plugin/plugin_interface.h"

namespace veltrano {

// One property call's object, address and qualifier.
struct Question {
    AudioObjectID object;
    const AudioObjectPropertyAddress& address;
    UInt32 qualifier_size;
    const void* qualifier;
};

// A size the object computes from its state and the address.
constexpr UInt32 kVariableSize = 0xFFFFFFFF;

struct PropertyRow {
    AudioObjectPropertySelector selector;
    UInt32 size;
    bool settable;
    // HasProperty answers it only in the input and output scopes.
    bool only_input_or_output = false;
};

struct ObjectProperties {
    std::span<const PropertyRow> rows;
    UInt32 (*variable_size)(const Question& question);
    OSStatus (*data)(const Question& question, UInt32 room, UInt32* size, void* out);
    OSStatus (*set)(const Question& question, UInt32 size, const void* data);
};

// The kind of the object 1-9, or nullptr.
const ObjectProperties* properties_of(AudioObjectID object);

extern const ObjectProperties kPlugInProperties;
extern const ObjectProperties kBoxProperties;
extern const ObjectProperties kDeviceProperties;
extern const ObjectProperties kStreamProperties;
extern const ObjectProperties kVolumeProperties;
extern const ObjectProperties kMuteProperties;

}  // namespace veltrano
