#pragma once
// The system object of this process: its devices in the configuration's order, the defaults,
// the listeners, the call log, the injected statuses and the state shared with other processes. One
// lock guards the devices' settings and the defaults; listeners are called on their queues, never
// under it.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "device.hpp"
#include "hosted_driver.hpp"
#include "io_engine.hpp"
#include "listener_table.hpp"
#include "shared_state.hpp"
#include "standin_kit/call_log.hpp"
#include "status_injection.hpp"
#include "system_sound.hpp"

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
    // The hosted plug-in that the object belongs to.
    HostedDriver* hosted(AudioObjectID object) const;
    // The IO of a configured or hosted device.
    IoEngine* io_of(AudioObjectID device) const;
    // Of configured and hosted devices alike.
    std::vector<AudioObjectID> device_ids() const;
    bool has_direction(AudioObjectID device, Direction direction) const;
    std::string uid_of(AudioObjectID device) const;
    AudioObjectID device_with_uid(const std::string& uid) const;

    std::mutex lock;
    std::vector<std::unique_ptr<Device>> devices;
    // The plug-in bundles of VIRAV_AUDIO_DRIVER_DIR, each with its device after the configured
    // ones.
    std::vector<std::unique_ptr<HostedDriver>> drivers;
    AudioObjectID default_input = 0;
    AudioObjectID default_output = 0;
    AudioObjectID default_system_output = 0;
    // The rates set on hosted devices by any process, by uid, shared through the state file;
    // the ones another process set wait in `hosted_rates_to_apply` until they are set on this
    // process's copy of the plug-in, outside `lock`.
    std::map<std::string, Float64> hosted_rates;
    std::vector<std::pair<AudioObjectID, Float64>> hosted_rates_to_apply;

    ListenerTable listeners;
    standin_kit::CallLog calls;
    StatusInjections injections;
    // With a state directory set: the state shared with other processes.
    std::unique_ptr<SharedState> shared_state;
    // With VIRAV_CORE_AUDIO_SYSTEM_SOUND set: that WAV file played into the default output.
    std::unique_ptr<SystemSound> system_sound;

  private:
    HalSystem() = default;
    // Hosts the bundles of VIRAV_AUDIO_DRIVER_DIR in name order, the first device at `next_id`.
    void host_drivers(AudioObjectID next_id);
};

}  // namespace core_audio
