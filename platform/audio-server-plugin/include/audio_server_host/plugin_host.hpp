#pragma once
// The host of one audio server plug-in bundle in this process: it opens the bundle (its
// Info.plist names the factory of the plug-in type), calls the factory, QueryInterface and
// Initialize, and then serves the plug-in as the audio server does: host storage kept in a file,
// property notices handed to listeners, configuration changes performed from its own thread, and
// one IO thread per running device. The driver stays loaded until the process ends (work it
// queued may still run); a bundle is hosted by one host at a time.

#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_server_host/call_log.hpp"
#include "audio_server_host/host_events.hpp"
#include "audio_server_host/host_options.hpp"
#include "audio_server_host/io_client.hpp"
#include "audio_server_plugin/plugin_interface.h"

namespace audio_server_host {

struct HostCore;

class PlugInHost {
  public:
    static std::expected<std::unique_ptr<PlugInHost>, HostError> open(
        const std::string& bundle_path, HostOptions options = {});
    // Stops every started client's IO and removes the clients; the plug-in's later calls of the
    // host are refused with '!obj'.
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    // The driver reference, for calls of its table that the host has no helper for.
    AudioServerPlugInDriverRef driver() const;
    CallLog& calls() const;
    // The host storage file.
    std::string storage_path() const;

    using ListenerId = std::uint64_t;
    ListenerId add_property_listener(std::function<void(const PropertyNotice&)> listener);
    ListenerId add_configuration_listener(std::function<void(const ConfigurationChange&)> listener);
    // Once it returns the listener is not called again (nor still running, unless removed
    // from a listener).
    void remove_listener(ListenerId id);

    // A property's data as GetPropertyDataSize sizes it and GetPropertyData fills it (cut to
    // what it wrote), or the status of the call that failed. References in the data (strings,
    // URLs) are the caller's to release where the property hands out new ones.
    std::expected<std::vector<std::uint8_t>, OSStatus> property_data(
        AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifier_size = 0,
        const void* qualifier = nullptr) const;
    // T may be a CF object's reference, whose value is the pointer itself, which the
    // sizeof-expression check reads as a mistake.
    // NOLINTBEGIN(bugprone-sizeof-expression)
    template <class T>
    std::expected<T, OSStatus> property(
        AudioObjectID object, AudioObjectPropertySelector selector,
        AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) const {
        auto data = property_data(object, {selector, scope, kAudioObjectPropertyElementMain});
        if (!data) return std::unexpected(data.error());
        if (data->size() != sizeof(T))
            return std::unexpected(OSStatus{kAudioHardwareBadPropertySizeError});
        T value;
        std::memcpy(&value, data->data(), sizeof value);
        return value;
    }
    // NOLINTEND(bugprone-sizeof-expression)
    std::expected<std::vector<AudioObjectID>, OSStatus> object_list(
        AudioObjectID object, AudioObjectPropertySelector selector,
        AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) const;
    template <class T>
    OSStatus set_property(AudioObjectID object, AudioObjectPropertySelector selector,
                          const T& value,
                          AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) {
        const AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
        AudioServerPlugInDriverRef plugin = driver();
        return (*plugin)->SetPropertyData(plugin, object, 0, &address, 0, nullptr, sizeof(T),
                                          &value);
    }

    // The client calls below refuse a call from an IO thread ('nope').
    // A client of the device (AddDeviceClient), numbered from 1 in this host.
    std::expected<UInt32, OSStatus> add_client(AudioObjectID device, pid_t process,
                                               const std::string& bundle_id);
    // RemoveDeviceClient; a started client is stopped first.
    OSStatus remove_client(AudioObjectID device, UInt32 client);
    // StartIO for the client; its cycles begin on the device's IO thread, which the first start
    // starts. 'nope' for an unknown client, one already started, or a call from an IO thread.
    // `io` is called until stop_io, remove_client or the host's end, and must live that long.
    OSStatus start_io(AudioObjectID device, UInt32 client, IoClient& io);
    // StopIO for the client; the last stop ends the device's IO thread.
    OSStatus stop_io(AudioObjectID device, UInt32 client);

  private:
    explicit PlugInHost(std::shared_ptr<HostCore> core);
    std::shared_ptr<HostCore> core_;
};

}  // namespace audio_server_host
