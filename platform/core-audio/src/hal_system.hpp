#pragma once
// The system object of this process: its devices in the configuration's order, the defaults,
// the listeners, the call log and the injected statuses. One lock guards the devices' settings
// and the defaults; listeners are called on their queues, never under it.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio_server_host/call_log.hpp"
#include "device.hpp"
#include "listener_table.hpp"
#include "status_injection.hpp"

namespace core_audio {

// Device n of the configuration (from 1) is object 16 n; its input stream 16 n + 1, its
// output stream 16 n + 2.
constexpr AudioObjectID kDeviceIdStep = 16;

class HalSystem {
  public:
    // Reads the settings at the first use.
    static HalSystem& shared();

    bool reload();

    struct Stream {
        Device* device;
        Direction direction;
    };
    // Under `lock`.
    Device* device(AudioObjectID id) const;
    std::optional<Stream> stream(AudioObjectID id) const;

    std::mutex lock;
    std::vector<std::unique_ptr<Device>> devices;
    AudioObjectID default_input = 0;
    AudioObjectID default_output = 0;
    AudioObjectID default_system_output = 0;

    ListenerTable listeners;
    audio_server_host::CallLog calls;
    StatusInjections injections;

  private:
    HalSystem() = default;
};

}  // namespace core_audio
