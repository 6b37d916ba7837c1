#pragma once
// The IO of a device as the HAL's IO calls reach it: registered procedures, started and stopped,
// and the device's clock while it runs. Configured devices run their own IO threads
// (DeviceIo); hosted ones run on their plug-in host's (HostedIo).

#include <optional>

#include "core_audio/audio_hardware.h"

namespace core_audio {

class IoEngine {
  public:
    virtual ~IoEngine() = default;
    virtual OSStatus create_proc(AudioDeviceIOProc proc, void* client_data,
                                 AudioDeviceIOProcID* id) = 0;
    virtual OSStatus destroy_proc(AudioDeviceIOProcID id) = 0;
    virtual OSStatus start(AudioDeviceIOProcID id) = 0;
    virtual OSStatus stop(AudioDeviceIOProcID id) = 0;
    virtual bool running() const = 0;
    virtual std::optional<AudioTimeStamp> current_time() const = 0;
};

}  // namespace core_audio
