// The IO calls of the C interface: IO procedures, start and stop, the device's current time.

#include <fmt/format.h>

#include "core_audio/audio_hardware.h"
#include "hal_system.hpp"

using core_audio::HalSystem;
using core_audio::IoEngine;

namespace {

// The device's IO, or '!obj'; with the call logged and an injected status applied.
template <class Work>
OSStatus on_device(const char* call, AudioObjectID device, Work work) {
    HalSystem& system = HalSystem::shared();
    OSStatus status = kAudioHardwareBadObjectError;
    if (auto injected = system.injections.find(call, 0)) {
        status = *injected;
    } else {
        std::unique_lock hold(system.lock);
        IoEngine* io = system.io_of(device);
        hold.unlock();
        // Devices live until the settings are read again, which tests do between cases.
        if (io) status = work(*io);
    }
    system.calls.append(fmt::format("{} {}: {}", call, device, status));
    return status;
}

}  // namespace

extern "C" {

OSStatus AudioDeviceCreateIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* client_data,
                                   AudioDeviceIOProcID* proc_id) {
    return on_device(__func__, device,
                     [&](IoEngine& io) { return io.create_proc(proc, client_data, proc_id); });
}

OSStatus AudioDeviceDestroyIOProcID(AudioObjectID device, AudioDeviceIOProcID proc_id) {
    return on_device(__func__, device, [&](IoEngine& io) { return io.destroy_proc(proc_id); });
}

OSStatus AudioDeviceStart(AudioObjectID device, AudioDeviceIOProcID proc_id) {
    return on_device(__func__, device, [&](IoEngine& io) { return io.start(proc_id); });
}

OSStatus AudioDeviceStop(AudioObjectID device, AudioDeviceIOProcID proc_id) {
    return on_device(__func__, device, [&](IoEngine& io) { return io.stop(proc_id); });
}

OSStatus AudioDeviceGetCurrentTime(AudioObjectID device, AudioTimeStamp* time) {
    return on_device(__func__, device, [&](IoEngine& io) -> OSStatus {
        if (!time) return kAudioHardwareIllegalOperationError;
        auto now = io.current_time();
        if (!now) return kAudioHardwareNotRunningError;
        *time = *now;
        return kAudioHardwareNoError;
    });
}

}  // extern "C"
