// The property entry points: the checks every call makes (driver reference, pointers, object,
// selector) in the order the interface gives them, then the object's own table.

#include <algorithm>

#include "driver_state.hpp"
#include "entry_points.hpp"
#include "object_properties.hpp"

using namespace veltrano;

namespace veltrano {

const ObjectProperties* properties_of(AudioObjectID object) {
    switch (object) {
        case kObjectID_PlugIn:
            return &kPlugInProperties;
        case kObjectID_Box:
            return &kBoxProperties;
        case kObjectID_Device:
            return &kDeviceProperties;
        case kObjectID_Stream_Input:
        case kObjectID_Stream_Output:
            return &kStreamProperties;
        case kObjectID_Volume_Input_Master:
        case kObjectID_Volume_Output_Master:
            return &kVolumeProperties;
        case kObjectID_Mute_Input_Master:
        case kObjectID_Mute_Output_Master:
            return &kMuteProperties;
        default:
            return nullptr;
    }
}

}  // namespace veltrano

namespace {

const PropertyRow* row_of(const ObjectProperties& properties,
                          AudioObjectPropertySelector selector) {
    auto found =
        std::find_if(properties.rows.begin(), properties.rows.end(),
                     [selector](const PropertyRow& row) { return row.selector == selector; });
    return found == properties.rows.end() ? nullptr : &*found;
}

}  // namespace

Boolean VeltranoAudio_HasProperty(AudioServerPlugInDriverRef inDriver, AudioObjectID inObjectID,
                                  pid_t, const AudioObjectPropertyAddress* inAddress) {
    if (!is_our_driver(inDriver) || !inAddress) return false;
    const ObjectProperties* properties = properties_of(inObjectID);
    const PropertyRow* row = properties ? row_of(*properties, inAddress->mSelector) : nullptr;
    if (!row) return false;
    return !row->only_input_or_output || inAddress->mScope == kAudioObjectPropertyScopeInput ||
           inAddress->mScope == kAudioObjectPropertyScopeOutput;
}

OSStatus VeltranoAudio_IsPropertySettable(AudioServerPlugInDriverRef inDriver,
                                          AudioObjectID inObjectID, pid_t,
                                          const AudioObjectPropertyAddress* inAddress,
                                          Boolean* outIsSettable) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    const ObjectProperties* properties = properties_of(inObjectID);
    if (!properties) return kAudioHardwareBadObjectError;
    if (!inAddress || !outIsSettable) return kAudioHardwareIllegalOperationError;
    const PropertyRow* row = row_of(*properties, inAddress->mSelector);
    if (!row) return kAudioHardwareUnknownPropertyError;
    *outIsSettable = row->settable;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_GetPropertyDataSize(AudioServerPlugInDriverRef inDriver,
                                           AudioObjectID inObjectID, pid_t,
                                           const AudioObjectPropertyAddress* inAddress,
                                           UInt32 inQualifierDataSize, const void* inQualifierData,
                                           UInt32* outDataSize) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    if (!inAddress || !outDataSize) return kAudioHardwareIllegalOperationError;
    const ObjectProperties* properties = properties_of(inObjectID);
    if (!properties) return kAudioHardwareBadObjectError;
    const PropertyRow* row = row_of(*properties, inAddress->mSelector);
    if (!row) return kAudioHardwareUnknownPropertyError;
    const Question question{inObjectID, *inAddress, inQualifierDataSize, inQualifierData};
    *outDataSize = row->size == kVariableSize ? properties->variable_size(question) : row->size;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_GetPropertyData(AudioServerPlugInDriverRef inDriver,
                                       AudioObjectID inObjectID, pid_t,
                                       const AudioObjectPropertyAddress* inAddress,
                                       UInt32 inQualifierDataSize, const void* inQualifierData,
                                       UInt32 inDataSize, UInt32* outDataSize, void* outData) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    if (!inAddress || !outDataSize || !outData) return kAudioHardwareIllegalOperationError;
    const ObjectProperties* properties = properties_of(inObjectID);
    if (!properties) return kAudioHardwareBadObjectError;
    if (!row_of(*properties, inAddress->mSelector)) return kAudioHardwareUnknownPropertyError;
    const Question question{inObjectID, *inAddress, inQualifierDataSize, inQualifierData};
    return properties->data(question, inDataSize, outDataSize, outData);
}

OSStatus VeltranoAudio_SetPropertyData(AudioServerPlugInDriverRef inDriver,
                                       AudioObjectID inObjectID, pid_t,
                                       const AudioObjectPropertyAddress* inAddress,
                                       UInt32 inQualifierDataSize, const void* inQualifierData,
                                       UInt32 inDataSize, const void* inData) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    if (!inAddress) return kAudioHardwareIllegalOperationError;
    const ObjectProperties* properties = properties_of(inObjectID);
    if (!properties) return kAudioHardwareBadObjectError;
    const PropertyRow* row = row_of(*properties, inAddress->mSelector);
    if (!row || !row->settable) return kAudioHardwareUnknownPropertyError;
    // Every settable value has a size above 0: a set without data would be read through null.
    if (!inData) return kAudioHardwareIllegalOperationError;
    const Question question{inObjectID, *inAddress, inQualifierDataSize, inQualifierData};
    return properties->set(question, inDataSize, inData);
}
