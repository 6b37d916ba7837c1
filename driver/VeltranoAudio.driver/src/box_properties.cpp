// The box object (2): its identity, name, acquisition (kept in host storage) and identify.

#include "audio_server_plugin/system_log.h"
#include "driver_state.hpp"
#include "host_notices.hpp"
#include "object_properties.hpp"
#include "property_answers.hpp"

namespace veltrano {
namespace {

constexpr std::int64_t kIdentifyNoticeDelay = 2000000000;  // nanoseconds

const PropertyRow kRows[] = {
    {kAudioObjectPropertyBaseClass, 4, false},
    {kAudioObjectPropertyClass, 4, false},
    {kAudioObjectPropertyOwner, 4, false},
    {kAudioObjectPropertyName, 8, true},
    {kAudioObjectPropertyModelName, 8, false},
    {kAudioObjectPropertyManufacturer, 8, false},
    {kAudioObjectPropertyOwnedObjects, 0, false},
    {kAudioObjectPropertyIdentify, 4, true},
    {kAudioObjectPropertySerialNumber, 8, false},
    {kAudioObjectPropertyFirmwareVersion, 8, false},
    {kAudioBoxPropertyBoxUID, 8, false},
    {kAudioBoxPropertyTransportType, 4, false},
    {kAudioBoxPropertyHasAudio, 4, false},
    {kAudioBoxPropertyHasVideo, 4, false},
    {kAudioBoxPropertyHasMIDI, 4, false},
    {kAudioBoxPropertyIsProtected, 4, false},
    {kAudioBoxPropertyAcquired, 4, true},
    {kAudioBoxPropertyAcquisitionFailed, 4, false},
    {kAudioBoxPropertyDeviceList, kVariableSize, false},
};

bool box_acquired() {
    StateLock hold;
    return gBox_Acquired;
}

UInt32 variable_size(const Question&) { return box_acquired() ? 4 : 0; }

OSStatus data(const Question& question, UInt32 room, UInt32* size, void* out) {
    switch (question.address.mSelector) {
        case kAudioObjectPropertyBaseClass:
            return answer_value<AudioClassID>(kAudioObjectClassID, room, size, out);
        case kAudioObjectPropertyClass:
            return answer_value<AudioClassID>(kAudioBoxClassID, room, size, out);
        case kAudioObjectPropertyOwner:
            return answer_value<AudioObjectID>(kObjectID_PlugIn, room, size, out);
        case kAudioObjectPropertyName: {
            if (room < sizeof(CFStringRef)) return kAudioHardwareBadPropertySizeError;
            StateLock hold;
            CFRetain(gBox_Name);
            return answer_value(gBox_Name, room, size, out);
        }
        case kAudioObjectPropertyModelName:
            return answer_value(CFSTR("Null Model"), room, size, out);
        case kAudioObjectPropertyManufacturer:
            return answer_value(CFSTR("Apple Inc."), room, size, out);
        case kAudioObjectPropertyOwnedObjects:
            return answer_ids({}, room, size, out);
        case kAudioObjectPropertyIdentify:
            return answer_value<UInt32>(0, room, size, out);
        case kAudioObjectPropertySerialNumber:
            return answer_value(CFSTR("00000001"), room, size, out);
        case kAudioObjectPropertyFirmwareVersion:
            return answer_value(CFSTR("1.0"), room, size, out);
        case kAudioBoxPropertyBoxUID: {
            if (room < sizeof(CFStringRef)) return kAudioHardwareBadPropertySizeError;
            CFStringRef uid = CFStringCreateWithFormat(
                nullptr, nullptr, CFStringMakeConstant(kDeviceUIDFormat), kChannelCount);
            return answer_value(uid, room, size, out);
        }
        case kAudioBoxPropertyTransportType:
            return answer_value<UInt32>(kAudioDeviceTransportTypeVirtual, room, size, out);
        case kAudioBoxPropertyHasAudio:
            return answer_value<UInt32>(1, room, size, out);
        case kAudioBoxPropertyHasVideo:
        case kAudioBoxPropertyHasMIDI:
        case kAudioBoxPropertyIsProtected:
        case kAudioBoxPropertyAcquisitionFailed:
            return answer_value<UInt32>(0, room, size, out);
        case kAudioBoxPropertyAcquired:
            return answer_value<UInt32>(box_acquired() ? 1 : 0, room, size, out);
        case kAudioBoxPropertyDeviceList:
            if (!box_acquired()) return answer_ids({}, room, size, out);
            if (room < sizeof(AudioObjectID)) return kAudioHardwareBadPropertySizeError;
            return answer_ids({kObjectID_Device}, room, size, out);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

OSStatus set_name(UInt32 size, const void* value) {
    CFStringRef name = nullptr;
    if (OSStatus status = read_set_value(size, value, name)) return status;
    // Readers take the name for a string: nothing else is stored.
    if (CFGetTypeID(name) != CFStringGetTypeID()) return kAudioHardwareIllegalOperationError;
    {
        StateLock hold;
        CFRetain(name);
        if (gBox_Name) CFRelease(gBox_Name);
        gBox_Name = name;
    }
    notify(kObjectID_Box, {kAudioObjectPropertyName});
    return kAudioHardwareNoError;
}

OSStatus set_identify(UInt32 size) {
    audio_server_syslog(
        LOG_NOTICE,
        "The identify property has been set on the Box implemented by the VeltranoAudio driver.");
    if (size != sizeof(UInt32)) return kAudioHardwareBadPropertySizeError;
    queue_notice_after(kIdentifyNoticeDelay, kObjectID_Box, kAudioObjectPropertyIdentify);
    return kAudioHardwareNoError;
}

OSStatus set_acquired(UInt32 size, const void* value) {
    UInt32 flag = 0;
    if (OSStatus status = read_set_value(size, value, flag)) return status;
    const bool acquired = flag != 0;
    {
        StateLock hold;
        if (gBox_Acquired == acquired) return kAudioHardwareNoError;
        gBox_Acquired = acquired;
        if (AudioServerPlugInHostRef host = gPlugIn_Host.load())
            host->WriteToStorage(host, CFStringMakeConstant(kBoxAcquiredKey),
                                 acquired ? kCFBooleanTrue : kCFBooleanFalse);
        queue_notice(kObjectID_PlugIn, kAudioPlugInPropertyDeviceList);
    }
    notify(kObjectID_Box, {kAudioBoxPropertyAcquired, kAudioBoxPropertyDeviceList});
    return kAudioHardwareNoError;
}

OSStatus set(const Question& question, UInt32 size, const void* value) {
    switch (question.address.mSelector) {
        case kAudioObjectPropertyName:
            return set_name(size, value);
        case kAudioObjectPropertyIdentify:
            return set_identify(size);
        case kAudioBoxPropertyAcquired:
            return set_acquired(size, value);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

}  // namespace

const ObjectProperties kBoxProperties = {kRows, variable_size, data, set};

}  // namespace veltrano
