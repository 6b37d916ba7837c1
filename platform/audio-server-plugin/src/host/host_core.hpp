#pragma once
// What a host keeps for its plug-in, shared by the host object and the C callbacks the plug-in
// calls (which find it through the table of live hosts by their host reference).

#include <map>
#include <memory>
#include <mutex>

#include "audio_server_host/plugin_host.hpp"
#include "bundle_loader.hpp"
#include "device_io.hpp"
#include "host_storage.hpp"
#include "standin_kit/event_thread.hpp"

namespace audio_server_host {

struct ClientRecord {
    AudioObjectID device;
    AudioServerPlugInClientInfo info;  // mBundleID retained
    bool started = false;
};

struct HostCore {
    HostCore(LoadedPlugIn loaded, std::unique_ptr<HostStorage> host_storage, UInt32 frames);
    ~HostCore();

    // Stops every started client, removes the clients and the event thread; the plug-in's later
    // calls of the host are refused.
    void close();
    void deliver(const PropertyNotice& notice);
    void deliver(const ConfigurationChange& change);
    // On the event thread: pauses the device's IO, performs the change, resumes, tells listeners.
    void perform_configuration_change(AudioObjectID device, UInt64 action, void* info,
                                      std::string queue);
    // The device's IO, made at its first started client.
    DeviceIo& device_io(AudioObjectID device);

    LoadedPlugIn plugin;
    std::unique_ptr<HostStorage> storage;
    const UInt32 io_buffer_frames;
    // The interface the plug-in calls: never freed, the plug-in keeps it for its life.
    AudioServerPlugInHostInterface* const interface;
    CallLog log;

    std::mutex listeners_lock;
    std::mutex delivering;  // held while listeners are called
    PlugInHost::ListenerId next_listener = 1;
    std::map<PlugInHost::ListenerId, std::function<void(const PropertyNotice&)>> property_listeners;
    std::map<PlugInHost::ListenerId, std::function<void(const ConfigurationChange&)>>
        configuration_listeners;

    std::mutex clients_lock;  // clients, devices and every start and stop
    UInt32 next_client = 1;
    std::map<UInt32, ClientRecord> clients;
    std::map<AudioObjectID, std::unique_ptr<DeviceIo>> devices;

    standin_kit::EventThread events{standin_kit::EventMode::threaded, "plugin-host-ev"};
};

// The interface of a new host, whose calls go to the core entered for it.
AudioServerPlugInHostInterface* new_host_interface();
void enter_live_host(const AudioServerPlugInHostInterface* interface,
                     const std::shared_ptr<HostCore>& core);
void leave_live_host(const AudioServerPlugInHostInterface* interface);
// Whether a live host runs the executable (one host per plug-in in a process).
bool executable_hosted(const std::string& executable);

}  // namespace audio_server_host
