#pragma once
// The IO of a hosted plug-in device: each registered procedure is a client of the device in the
// plug-in host; its cycles run on the host's IO thread, which hands a client the cycle's input
// and then asks for its output. The procedure is called at the second step with both. The
// device's clock is the host's cycles: the last cycle's sample and host time, advanced at the
// nominal rate.

#include <memory>
#include <mutex>
#include <vector>

#include "audio_server_host/plugin_host.hpp"
#include "io_engine.hpp"

namespace core_audio {

class HostedIo final : public IoEngine {
  public:
    // `device` is this system's ID of the plug-in's device `plugin_device`.
    HostedIo(audio_server_host::PlugInHost& host, AudioObjectID device,
             AudioObjectID plugin_device);
    ~HostedIo() override;

    OSStatus create_proc(AudioDeviceIOProc proc, void* client_data,
                         AudioDeviceIOProcID* id) override;
    OSStatus destroy_proc(AudioDeviceIOProcID id) override;
    OSStatus start(AudioDeviceIOProcID id) override;
    OSStatus stop(AudioDeviceIOProcID id) override;
    bool running() const override;
    std::optional<AudioTimeStamp> current_time() const override;

    class Client;

  private:
    void cycle_ran(Float64 sample_time, UInt64 host_time);
    Client* find(AudioDeviceIOProcID id) const;

    audio_server_host::PlugInHost& host_;
    const AudioObjectID device_;
    const AudioObjectID plugin_device_;
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Client>> clients_;
    Float64 last_sample_ = 0.0;
    UInt64 last_host_ = 0;
    Float64 nominal_rate_ = 48000.0;
};

}  // namespace core_audio
