// The bundle's factory and the entry points of the driver's life: interfaces and references,
// initialization with the host, devices and clients, and configuration changes.

#include "driver_state.hpp"
#include "entry_points.hpp"

using namespace veltrano;

extern "C" __attribute__((visibility("default"))) void* VeltranoAudio_Create(
    CFAllocatorRef, CFUUIDRef inRequestedTypeUUID) {
    return CFEqual(inRequestedTypeUUID, kAudioServerPlugInTypeUUID) ? driver_reference() : nullptr;
}

HRESULT VeltranoAudio_QueryInterface(void* inDriver, REFIID inUUID, LPVOID* outInterface) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    if (!outInterface) return kAudioHardwareIllegalOperationError;
    CFUUIDRef requested = CFUUIDCreateFromUUIDBytes(nullptr, inUUID);
    if (!requested) return kAudioHardwareIllegalOperationError;
    const bool known = CFEqual(requested, IUnknownUUID) ||
                       CFEqual(requested, kAudioServerPlugInDriverInterfaceUUID);
    CFRelease(requested);
    if (!known) return E_NOINTERFACE;
    StateLock hold;
    if (gPlugIn_RefCount < UINT32_MAX) ++gPlugIn_RefCount;
    *outInterface = driver_reference();
    return S_OK;
}

ULONG VeltranoAudio_AddRef(void* inDriver) {
    if (!is_our_driver(inDriver)) return 0;
    StateLock hold;
    if (gPlugIn_RefCount < UINT32_MAX) ++gPlugIn_RefCount;
    return gPlugIn_RefCount;
}

ULONG VeltranoAudio_Release(void* inDriver) {
    if (!is_our_driver(inDriver)) return 0;
    StateLock hold;
    if (gPlugIn_RefCount > 0) --gPlugIn_RefCount;
    return gPlugIn_RefCount;
}

OSStatus VeltranoAudio_Initialize(AudioServerPlugInDriverRef inDriver,
                                  AudioServerPlugInHostRef inHost) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    // Every notice and storage call goes through the host: without one there is nothing to run.
    if (!inHost) return kAudioHardwareIllegalOperationError;
    gPlugIn_Host.store(inHost);

    bool acquired = true;
    CFPropertyListRef stored = nullptr;
    inHost->CopyFromStorage(inHost, CFStringMakeConstant(kBoxAcquiredKey), &stored);
    if (stored) {
        if (CFGetTypeID(stored) == CFBooleanGetTypeID()) {
            acquired = CFBooleanGetValue(static_cast<CFBooleanRef>(stored));
        } else if (CFGetTypeID(stored) == CFNumberGetTypeID()) {
            SInt32 number = 1;
            CFNumberGetValue(static_cast<CFNumberRef>(stored), kCFNumberSInt32Type, &number);
            acquired = number != 0;
        }
        CFRelease(stored);
    }

    StateLock hold;
    gBox_Acquired = acquired;
    if (gBox_Name) CFRelease(gBox_Name);
    gBox_Name = CFStringMakeConstant(kBoxDefaultName);
    gDevice_HostTicksPerFrame.store(host_ticks_per_frame(gDevice_SampleRate),
                                    std::memory_order_relaxed);
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_CreateDevice(AudioServerPlugInDriverRef inDriver, CFDictionaryRef,
                                    const AudioServerPlugInClientInfo*, AudioObjectID*) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    return kAudioHardwareUnsupportedOperationError;
}

OSStatus VeltranoAudio_DestroyDevice(AudioServerPlugInDriverRef inDriver, AudioObjectID) {
    if (!is_our_driver(inDriver)) return kAudioHardwareBadObjectError;
    return kAudioHardwareUnsupportedOperationError;
}

OSStatus VeltranoAudio_AddDeviceClient(AudioServerPlugInDriverRef inDriver,
                                       AudioObjectID inDeviceObjectID,
                                       const AudioServerPlugInClientInfo*) {
    if (!is_our_driver(inDriver) || inDeviceObjectID != kObjectID_Device)
        return kAudioHardwareBadObjectError;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_RemoveDeviceClient(AudioServerPlugInDriverRef inDriver,
                                          AudioObjectID inDeviceObjectID,
                                          const AudioServerPlugInClientInfo*) {
    if (!is_our_driver(inDriver) || inDeviceObjectID != kObjectID_Device)
        return kAudioHardwareBadObjectError;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_PerformDeviceConfigurationChange(AudioServerPlugInDriverRef inDriver,
                                                        AudioObjectID inDeviceObjectID,
                                                        UInt64 inChangeAction, void*) {
    if (!is_our_driver(inDriver) || inDeviceObjectID != kObjectID_Device)
        return kAudioHardwareBadObjectError;
    const auto rate = static_cast<Float64>(inChangeAction);
    if (!is_supported_rate(rate)) return kAudioHardwareBadObjectError;
    StateLock hold;
    gDevice_SampleRate = rate;
    gDevice_HostTicksPerFrame.store(host_ticks_per_frame(rate), std::memory_order_relaxed);
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_AbortDeviceConfigurationChange(AudioServerPlugInDriverRef inDriver,
                                                      AudioObjectID inDeviceObjectID, UInt64,
                                                      void*) {
    if (!is_our_driver(inDriver) || inDeviceObjectID != kObjectID_Device)
        return kAudioHardwareBadObjectError;
    return kAudioHardwareNoError;
}
