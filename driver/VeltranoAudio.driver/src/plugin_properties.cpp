// The plug-in object (1): its owner, box and device lists, and the UID translations.

#include "driver_state.hpp"
#include "object_properties.hpp"
#include "property_answers.hpp"

namespace veltrano {
namespace {

const PropertyRow kRows[] = {
    {kAudioObjectPropertyBaseClass, 4, false},
    {kAudioObjectPropertyClass, 4, false},
    {kAudioObjectPropertyOwner, 4, false},
    {kAudioObjectPropertyManufacturer, 8, false},
    {kAudioObjectPropertyOwnedObjects, kVariableSize, false},
    {kAudioPlugInPropertyBoxList, 4, false},
    {kAudioPlugInPropertyDeviceList, kVariableSize, false},
    {kAudioPlugInPropertyResourceBundle, 8, false},
    {kAudioPlugInPropertyTranslateUIDToBox, 4, false},
    {kAudioPlugInPropertyTranslateUIDToDevice, 4, false},
};

bool box_acquired() {
    StateLock hold;
    return gBox_Acquired;
}

UInt32 variable_size(const Question& question) {
    const bool acquired = box_acquired();
    if (question.address.mSelector == kAudioObjectPropertyOwnedObjects) return acquired ? 8 : 4;
    return acquired ? 4 : 0;
}

// 'uidb' and 'uidd': the object when the qualifier string is exactly the device's UID, else 0.
OSStatus translate_uid(const Question& question, AudioObjectID object, UInt32 room, UInt32* size,
                       void* out) {
    if (!question.qualifier || question.qualifier_size != sizeof(CFStringRef) ||
        room < sizeof(AudioObjectID))
        return kAudioHardwareBadPropertySizeError;
    CFStringRef uid = nullptr;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the qualifier is the string's reference.
    std::memcpy(&uid, question.qualifier, sizeof uid);
    CFStringRef ours = CFStringCreateWithFormat(
        nullptr, nullptr, CFStringMakeConstant(kDeviceUIDFormat), kChannelCount);
    const bool same = ours && CFStringCompare(uid, ours, 0) == kCFCompareEqualTo;
    if (ours) CFRelease(ours);
    return answer_value<AudioObjectID>(same ? object : AudioObjectID{kAudioObjectUnknown}, room,
                                       size, out);
}

OSStatus data(const Question& question, UInt32 room, UInt32* size, void* out) {
    switch (question.address.mSelector) {
        case kAudioObjectPropertyBaseClass:
            return answer_value<AudioClassID>(kAudioObjectClassID, room, size, out);
        case kAudioObjectPropertyClass:
            return answer_value<AudioClassID>(kAudioPlugInClassID, room, size, out);
        case kAudioObjectPropertyOwner:
            return answer_value<AudioObjectID>(kAudioObjectUnknown, room, size, out);
        case kAudioObjectPropertyManufacturer:
            return answer_value(CFSTR("Apple Inc."), room, size, out);
        case kAudioObjectPropertyOwnedObjects:
            if (room >= 2 * sizeof(AudioObjectID) && box_acquired())
                return answer_ids({kObjectID_Device, kObjectID_Box}, room, size, out);
            return answer_ids({kObjectID_Box}, room, size, out);
        case kAudioPlugInPropertyBoxList:
            return answer_ids({kObjectID_Box}, room, size, out);
        case kAudioPlugInPropertyDeviceList:
            if (box_acquired()) return answer_ids({kObjectID_Device}, room, size, out);
            return answer_ids({}, room, size, out);
        case kAudioPlugInPropertyResourceBundle:
            return answer_value(CFSTR(""), room, size, out);
        case kAudioPlugInPropertyTranslateUIDToBox:
            return translate_uid(question, kObjectID_Box, room, size, out);
        case kAudioPlugInPropertyTranslateUIDToDevice:
            return translate_uid(question, kObjectID_Device, room, size, out);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

}  // namespace

const ObjectProperties kPlugInProperties = {kRows, variable_size, data, nullptr};

}  // namespace veltrano
