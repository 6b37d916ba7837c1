#pragma once
// An audio server plug-in bundle hosted in this process (audio_server_host), its device offered
// as one of this system's: its objects are this system's IDs `base` + the plug-in's IDs, so that
// the device gets the ID of the next configuration slot (16 n) and its input stream the slot's
// next. Properties are the plug-in's answers, object IDs in them translated, plus what the HAL
// adds to a plug-in's device: 'name', 'fsiz', the stream formats, 'slay' per scope and the
// device volumes ('vmvc', 'volm' of channels 1 and 2) that are the volume controls' scalar
// values. The plug-in's property notices reach this system's listeners.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio_server_host/plugin_host.hpp"
#include "hosted_io.hpp"
#include "listener_table.hpp"

namespace core_audio {

enum class Direction;

class HostedDriver {
  public:
    // Hosts the bundle with its storage in `storage_directory`; its first device becomes
    // `device_id`. The reason when it cannot be hosted.
    static std::expected<std::unique_ptr<HostedDriver>, std::string> open(
        const std::string& bundle, const std::string& storage_directory, AudioObjectID device_id,
        ListenerTable& listeners);
    ~HostedDriver();

    AudioObjectID device_id() const { return base_ + plugin_device_; }
    bool owns(AudioObjectID object) const;
    bool has(Direction direction) const;
    std::string uid() const;
    IoEngine& io() { return *io_; }

    Boolean has_property(AudioObjectID object, const AudioObjectPropertyAddress& address) const;
    OSStatus is_settable(AudioObjectID object, const AudioObjectPropertyAddress& address,
                         Boolean* settable) const;
    OSStatus data_size(AudioObjectID object, const AudioObjectPropertyAddress& address,
                       UInt32 qualifier_size, const void* qualifier, UInt32* size) const;
    OSStatus data(AudioObjectID object, const AudioObjectPropertyAddress& address,
                  UInt32 qualifier_size, const void* qualifier, UInt32* size, void* out) const;
    OSStatus set(AudioObjectID object, const AudioObjectPropertyAddress& address,
                 UInt32 qualifier_size, const void* qualifier, UInt32 size, const void* in);
    // Sets the device's nominal rate that another process set. The plug-in performs the change
    // later, on the host's thread; with a bound this waits until the device has that rate (false
    // when the plug-in refuses it or has not taken it within the bound).
    bool take_rate(Float64 rate, std::optional<std::chrono::milliseconds> bound);

  private:
    HostedDriver(std::unique_ptr<audio_server_host::PlugInHost> host, AudioObjectID base,
                 AudioObjectID plugin_device);
    // The plug-in's object of a stream or volume control of the scope (0 for none).
    AudioObjectID stream_of(AudioObjectPropertyScope scope) const;
    AudioObjectID volume_of(AudioObjectPropertyScope scope) const;
    // Where a property the HAL adds to the device is answered: the plug-in object and address.
    std::optional<std::pair<AudioObjectID, AudioObjectPropertyAddress>> redirected(
        AudioObjectID plugin_object, const AudioObjectPropertyAddress& address) const;
    // A text property of the plug-in's device.
    std::expected<std::string, OSStatus> device_text(AudioObjectPropertySelector selector) const;
    std::vector<AudioObjectID> plugin_list(AudioObjectID object,
                                           AudioObjectPropertySelector selector,
                                           AudioObjectPropertyScope scope) const;

    std::unique_ptr<audio_server_host::PlugInHost> host_;
    const AudioObjectID base_;
    const AudioObjectID plugin_device_;
    std::unique_ptr<HostedIo> io_;
    audio_server_host::PlugInHost::ListenerId notices_ = 0;
    audio_server_host::PlugInHost::ListenerId configurations_ = 0;
    // The configuration changes the host has performed, counted for take_rate's wait.
    std::mutex performed_lock_;
    std::condition_variable performed_changed_;
    std::uint64_t performed_ = 0;
};

}  // namespace core_audio
