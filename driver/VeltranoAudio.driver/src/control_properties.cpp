// The controls: volume (5 input, 8 output) and mute (6 input, 9 output). Each kind shares ONE
// value between its two controls; a set notifies only the control that was set. The values are
// written under the state lock and read by the IO path without it.

#include <cmath>

#include "driver_state.hpp"
#include "host_notices.hpp"
#include "object_properties.hpp"
#include "property_answers.hpp"
#include "volume_curve.hpp"

namespace veltrano {
namespace {

// The columns are the selector, the answer's size in bytes and whether it can be set. The two true
// entries must match the selectors volume_set accepts.
const PropertyRow kVolumeRows[] = {
    {kAudioObjectPropertyBaseClass, 4, false},
    {kAudioObjectPropertyClass, 4, false},
    {kAudioObjectPropertyOwner, 4, false},
    {kAudioObjectPropertyOwnedObjects, 0, false},
    {kAudioControlPropertyScope, 4, false},
    {kAudioControlPropertyElement, 4, false},
    {kAudioLevelControlPropertyScalarValue, 4, true},
    {kAudioLevelControlPropertyDecibelValue, 4, true},
    {kAudioLevelControlPropertyDecibelRange, 16, false},
    {kAudioLevelControlPropertyConvertScalarToDecibels, 4, false},
    {kAudioLevelControlPropertyConvertDecibelsToScalar, 4, false},
};

// Just the value row is settable, in step with the one selector mute_set takes; the other six
// selectors are answered by common_data.
const PropertyRow kMuteRows[] = {
    {kAudioObjectPropertyBaseClass, 4, false},    {kAudioObjectPropertyClass, 4, false},
    {kAudioObjectPropertyOwner, 4, false},        {kAudioObjectPropertyOwnedObjects, 0, false},
    {kAudioControlPropertyScope, 4, false},       {kAudioControlPropertyElement, 4, false},
    {kAudioBooleanControlPropertyValue, 4, true},
};

// Tests for the two input controls alone, so whatever else is passed counts as output. A further
// input control has to be added here or its scope is reported wrongly.
bool is_input(AudioObjectID control) {
    return control == kObjectID_Volume_Input_Master || control == kObjectID_Mute_Input_Master;
}

// The answers every control gives; kAudioHardwareUnknownPropertyError for the others.
OSStatus common_data(const Question& question, AudioClassID base, AudioClassID kind, UInt32 room,
                     UInt32* size, void* out) {
    // volume_data and mute_data fall through to this switch for selectors they do not handle
    // themselves, so its default is where an unknown selector ends for both kinds. The base and
    // kind classes are passed in because they are all that differs between them here.
    switch (question.address.mSelector) {
        case kAudioObjectPropertyBaseClass:
            return answer_value<AudioClassID>(base, room, size, out);
        case kAudioObjectPropertyClass:
            return answer_value<AudioClassID>(kind, room, size, out);
        case kAudioObjectPropertyOwner:
            return answer_value<AudioObjectID>(kObjectID_Device, room, size, out);
        case kAudioObjectPropertyOwnedObjects:
            return answer_ids({}, room, size, out);
        case kAudioControlPropertyScope:
            return answer_value<UInt32>(is_input(question.object) ? kAudioObjectPropertyScopeInput
                                                                  : kAudioObjectPropertyScopeOutput,
                                        room, size, out);
        case kAudioControlPropertyElement:
            return answer_value<UInt32>(kAudioObjectPropertyElementMain, room, size, out);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

// 'lcsd' and 'lcds': the value in the caller's room is converted in place.
OSStatus convert_in_place(Float32 (*convert)(Float32&), UInt32 room, UInt32* size, void* out) {
    // The caller's buffer is the source of the value as well as the place for the answer, so it
    // must hold a whole Float32 before the first read.
    if (room < sizeof(Float32)) return kAudioHardwareBadPropertySizeError;
    Float32 value = 0;
    // Copied by bytes, since nothing here promises that the caller's buffer is aligned for a
    // Float32.
    std::memcpy(&value, out, sizeof value);
    const Float32 converted = convert(value);
    std::memcpy(out, &value, sizeof value);
    return answer_value(converted, room, size, out);
}

OSStatus volume_data(const Question& question, UInt32 room, UInt32* size, void* out) {
    // What is stored is the gain itself, the figure read_input hands to scale_samples. The scalar
    // and decibel answers are worked out from this one load, so no second copy can drift from it.
    const Float32 gain = gVolume_Master_Value.load(std::memory_order_relaxed);
    switch (question.address.mSelector) {
        case kAudioLevelControlPropertyScalarValue:
            return answer_value(scalar_of_gain(gain), room, size, out);
        case kAudioLevelControlPropertyDecibelValue:
            return answer_value(decibels_of_gain(gain), room, size, out);
        case kAudioLevelControlPropertyDecibelRange:
            return answer_value(AudioValueRange{kVolumeMinimumDecibels, kVolumeMaximumDecibels},
                                room, size, out);
        case kAudioLevelControlPropertyConvertScalarToDecibels:
            return convert_in_place(convert_scalar_to_decibels, room, size, out);
        case kAudioLevelControlPropertyConvertDecibelsToScalar:
            return convert_in_place(convert_decibels_to_scalar, room, size, out);
        default:
            return common_data(question, kAudioLevelControlClassID, kAudioVolumeControlClassID,
                               room, size, out);
    }
}

OSStatus volume_set(const Question& question, UInt32 size, const void* value) {
    const AudioObjectPropertySelector selector = question.address.mSelector;
    // The range and the two conversions can be read but not set, so they are refused like an
    // unknown selector.
    if (selector != kAudioLevelControlPropertyScalarValue &&
        selector != kAudioLevelControlPropertyDecibelValue)
        return kAudioHardwareUnknownPropertyError;
    Float32 level = 0;
    if (OSStatus status = read_set_value(size, value, level)) return status;
    // A gain that is no number would make every sample of the input none.
    if (std::isnan(level)) return kAudioHardwareIllegalOperationError;
    // Either unit is reduced to a gain before the compare and the store, so both setters share the
    // rest of the path.
    const Float32 gain = selector == kAudioLevelControlPropertyScalarValue
                             ? gain_from_scalar(level)
                             : gain_from_decibels(level);
    // Declared outside the block because it is needed after the lock is gone.
    bool changed = false;
    {
        StateLock hold;
        // Compare and store sit under one lock, so two setters cannot both act on the same old
        // gain. The test is on the gain: setting in decibels what a scalar set already stored
        // counts as no change if it converts to the same number.
        changed = gain != gVolume_Master_Value.load(std::memory_order_relaxed);
        if (changed) gVolume_Master_Value.store(gain, std::memory_order_relaxed);
    }
    // Runs after the block has released the state lock, so notify is not called with it held. Both
    // selectors are listed because one new gain alters both answers.
    if (changed)
        notify(question.object,
               {kAudioLevelControlPropertyScalarValue, kAudioLevelControlPropertyDecibelValue});
    return kAudioHardwareNoError;
}

OSStatus mute_data(const Question& question, UInt32 room, UInt32* size, void* out) {
    // Reported as exactly 1 or 0, whatever nonzero number was used to mute.
    if (question.address.mSelector == kAudioBooleanControlPropertyValue)
        return answer_value<UInt32>(gMute_Master_Value.load(std::memory_order_relaxed) ? 1 : 0,
                                    room, size, out);
    return common_data(question, kAudioBooleanControlClassID, kAudioMuteControlClassID, room, size,
                       out);
}

OSStatus mute_set(const Question& question, UInt32 size, const void* value) {
    if (question.address.mSelector != kAudioBooleanControlPropertyValue)
        return kAudioHardwareUnknownPropertyError;
    UInt32 flag = 0;
    // A nonzero status leaves before the flag is used, so a refused value changes nothing.
    if (OSStatus status = read_set_value(size, value, flag)) return status;
    bool changed = false;
    {
        StateLock hold;
        // The flag is made a bool before the compare. With mute already on, setting 5 gives true
        // against true, so nothing is stored and no notice goes out.
        changed = (flag != 0) != gMute_Master_Value.load(std::memory_order_relaxed);
        if (changed) gMute_Master_Value.store(flag != 0, std::memory_order_relaxed);
    }
    if (changed) notify(question.object, {kAudioBooleanControlPropertyValue});
    return kAudioHardwareNoError;
}

}  // namespace

// The second entry is the function that sizes kVariableSize rows. It is null here, as neither
// control table has such a row; adding one means supplying a function too.
const ObjectProperties kVolumeProperties = {kVolumeRows, nullptr, volume_data, volume_set};
const ObjectProperties kMuteProperties = {kMuteRows, nullptr, mute_data, mute_set};

}  // namespace veltrano
