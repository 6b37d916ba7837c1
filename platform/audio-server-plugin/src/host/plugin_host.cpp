/*
 * Hosts one audio server plug-in in this process: loads its bundle, opens its storage, initializes
 * the driver and calls it for the clients. PlugInHost::open builds a shared HostCore, on which the
 * other PlugInHost methods work. Clients, device IO and configuration changes share clients_lock;
 * listeners have listeners_lock, and a running delivery holds delivering. A client goes through
 * add_client, start_io, stop_io and remove_client in that order, and closing the host does the
 * remaining steps for those still there.
 */
#include "audio_server_host/plugin_host.hpp"

#include <cstdlib>

#include "audio_server_host/four_char_code.hpp"
#include "core_foundation_lite/core_foundation.h"
#include "host_core.hpp"

namespace audio_server_host {
namespace {

std::string status_text(OSStatus status) { return std::to_string(status); }

// The device's first input and output streams and the channels of the output stream's format
// (two when the device does not say).
DeviceIo::Streams streams_of(AudioServerPlugInDriverRef driver, AudioObjectID device) {
    DeviceIo::Streams streams{0, 0, 2};
    auto first_stream = [&](AudioObjectPropertyScope scope) {
        const AudioObjectPropertyAddress address{kAudioDevicePropertyStreams, scope,
                                                 kAudioObjectPropertyElementMain};
        // There is room for one ID, so a device with several streams gives its first; a reply of
        // another size counts as no stream, 0.
        AudioObjectID stream = 0;
        UInt32 written = 0;
        (*driver)->GetPropertyData(driver, device, 0, &address, 0, nullptr, sizeof stream, &written,
                                   &stream);
        return written == sizeof stream ? stream : AudioObjectID{0};
    };
    streams.input = first_stream(kAudioObjectPropertyScopeInput);
    streams.output = first_stream(kAudioObjectPropertyScopeOutput);
    const AudioObjectPropertyAddress format_address{kAudioStreamPropertyVirtualFormat,
                                                    kAudioObjectPropertyScopeGlobal,
                                                    kAudioObjectPropertyElementMain};
    AudioStreamBasicDescription format{};
    UInt32 written = 0;
    // A format counts only when the call succeeds, fills the whole structure and names 1 to 64
    // channels: 6 is used, while 0 or 65 leaves the default 2.
    if ((*driver)->GetPropertyData(driver, streams.output, 0, &format_address, 0, nullptr,
                                   sizeof format, &written, &format) == 0 &&
        written == sizeof format && format.mChannelsPerFrame > 0 && format.mChannelsPerFrame <= 64)
        streams.channels = format.mChannelsPerFrame;
    return streams;
}

}  // namespace

HostCore::HostCore(LoadedPlugIn loaded, std::unique_ptr<HostStorage> host_storage, UInt32 frames)
    : plugin(std::move(loaded)),
      storage(std::move(host_storage)),
      io_buffer_frames(frames),
      interface(new_host_interface()) {}

HostCore::~HostCore() { close(); }

// Runs from ~PlugInHost and again from ~HostCore, so the second run must release nothing twice: it
// finds the maps empty and the bundle pointer null.
void HostCore::close() {
    leave_live_host(interface);
    {
        std::lock_guard hold(clients_lock);
        for (auto& [id, client] : clients) {
            if (client.started) {
                (*plugin.driver)->StopIO(plugin.driver, client.device, id);
                // Looked up with find, as device_io would build an IO object for a device that has
                // none.
                if (auto device = devices.find(client.device); device != devices.end())
                    device->second->remove(id);
            }
            (*plugin.driver)->RemoveDeviceClient(plugin.driver, client.device, &client.info);
            if (client.info.mBundleID) CFRelease(client.info.mBundleID);
        }
        clients.clear();
        devices.clear();
    }
    // Comes after clients_lock is released: perform_configuration_change takes that lock, and
    // waiting for it here with the lock held would never end.
    events.stop();
    // Last, because the driver calls above run code from this bundle.
    if (plugin.bundle) CFRelease(plugin.bundle);
    plugin.bundle = nullptr;
}

// Listeners are called from a copy with listeners_lock free, so one may add or remove listeners
// itself. One erased after the copy still gets this notice. Holding delivering throughout keeps
// deliveries one at a time and gives remove_listener something to wait for.
void HostCore::deliver(const PropertyNotice& notice) {
    std::lock_guard delivery(delivering);
    std::vector<std::function<void(const PropertyNotice&)>> listeners;
    {
        std::lock_guard hold(listeners_lock);
        for (auto& [id, listener] : property_listeners) listeners.push_back(listener);
    }
    for (auto& listener : listeners) listener(notice);
}

void HostCore::deliver(const ConfigurationChange& change) {
    std::lock_guard delivery(delivering);
    std::vector<std::function<void(const ConfigurationChange&)>> listeners;
    {
        std::lock_guard hold(listeners_lock);
        for (auto& [id, listener] : configuration_listeners) listeners.push_back(listener);
    }
    for (auto& listener : listeners) listener(change);
}

// Holds clients_lock from pause to resume, so no client starts or stops IO while the driver
// changes the device. A device without an IO object gets the driver call alone. IO resumes after a
// failed change too.
void HostCore::perform_configuration_change(AudioObjectID device, UInt64 action, void* info,
                                            std::string queue) {
    OSStatus status = 0;
    {
        std::lock_guard hold(clients_lock);
        auto running = devices.find(device);
        if (running != devices.end()) running->second->pause();
        status =
            (*plugin.driver)->PerformDeviceConfigurationChange(plugin.driver, device, action, info);
        // The IO thread reads the device's rate when it starts: the new one.
        if (running != devices.end()) running->second->resume();
    }
    log.append("PerformDeviceConfigurationChange " + std::to_string(device) + " " +
               std::to_string(action) + ": " + status_text(status));
    // Delivered with clients_lock free, so a listener may call add_client or start_io, which take
    // it.
    deliver(ConfigurationChange{device, action, status, std::move(queue)});
}

// Callers hold clients_lock, which guards devices. The first call for a device reads its streams
// and builds the IO object; later calls return the same one.
DeviceIo& HostCore::device_io(AudioObjectID device) {
    auto& io = devices[device];
    if (!io)
        io = std::make_unique<DeviceIo>(plugin.driver, device, streams_of(plugin.driver, device),
                                        io_buffer_frames, log);
    return *io;
}

PlugInHost::PlugInHost(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}

// Closes explicitly because the core is shared: another holder could otherwise keep the plug-in
// running after its host is gone.
PlugInHost::~PlugInHost() { core_->close(); }

// Checks the options before loading, so a bad frame count or a missing folder leaves nothing to
// undo. Until HostCore takes over the bundle, each failure has to release it by hand.
std::expected<std::unique_ptr<PlugInHost>, HostError> PlugInHost::open(
    const std::string& bundle_path, HostOptions options) {
    if (options.io_buffer_frames == 0 || options.io_buffer_frames > 65536)
        return std::unexpected(HostError{"the IO buffer must hold 1 to 65536 frames"});
    std::string folder = options.storage_directory;
    if (folder.empty()) {
        const char* from_environment = std::getenv("AUDIO_SERVER_HOST_STORAGE");
        folder = from_environment ? from_environment : "";
    }
    if (folder.empty())
        return std::unexpected(HostError{
            "no storage folder: set HostOptions::storage_directory or AUDIO_SERVER_HOST_STORAGE"});
    auto loaded = load_plugin(bundle_path);
    if (!loaded) return std::unexpected(loaded.error());
    if (executable_hosted(loaded->executable)) {
        CFRelease(loaded->bundle);
        return std::unexpected(
            HostError{"the plug-in " + loaded->executable + " is hosted already in this process"});
    }
    auto storage = HostStorage::open(folder, loaded->identifier);
    if (!storage) {
        CFRelease(loaded->bundle);
        return std::unexpected(storage.error());
    }
    auto core = std::make_shared<HostCore>(std::move(*loaded), std::move(*storage),
                                           options.io_buffer_frames);
    if (!options.call_log_file.empty()) core->log.set_file(options.call_log_file);
    // The plug-in may use the interface from inside Initialize, for instance to read its storage,
    // so the core is entered before that call.
    enter_live_host(core->interface, core);
    const OSStatus status =
        (*core->plugin.driver)->Initialize(core->plugin.driver, core->interface);
    core->log.append("Initialize: " + status_text(status));
    if (status != 0) {
        core->close();
        return std::unexpected(
            HostError{"the plug-in answered " + status_text(status) + " to Initialize"});
    }
    return std::unique_ptr<PlugInHost>(new PlugInHost(std::move(core)));
}

AudioServerPlugInDriverRef PlugInHost::driver() const { return core_->plugin.driver; }

CallLog& PlugInHost::calls() const { return core_->log; }

std::string PlugInHost::storage_path() const { return core_->storage->path(); }

PlugInHost::ListenerId PlugInHost::add_property_listener(
    std::function<void(const PropertyNotice&)> listener) {
    std::lock_guard hold(core_->listeners_lock);
    // Both kinds of listener draw on one counter, so an id names one listener across the two maps
    // and remove_listener needs no kind.
    const ListenerId id = core_->next_listener++;
    core_->property_listeners.emplace(id, std::move(listener));
    return id;
}

PlugInHost::ListenerId PlugInHost::add_configuration_listener(
    std::function<void(const ConfigurationChange&)> listener) {
    std::lock_guard hold(core_->listeners_lock);
    const ListenerId id = core_->next_listener++;
    core_->configuration_listeners.emplace(id, std::move(listener));
    return id;
}

// Erases first, then waits for a running delivery, so the listener is not called after this
// returns. On the event thread the wait is skipped: a listener removing itself would wait for the
// delivery it is part of.
void PlugInHost::remove_listener(ListenerId id) {
    {
        // Released before the wait: deliver takes delivering first and listeners_lock second, so
        // waiting with this one held could deadlock.
        std::lock_guard hold(core_->listeners_lock);
        core_->property_listeners.erase(id);
        core_->configuration_listeners.erase(id);
    }
    // A delivery that began before may still call it: returns after that one.
    if (!core_->events.on_thread()) std::lock_guard wait(core_->delivering);
}

std::expected<std::vector<std::uint8_t>, OSStatus> PlugInHost::property_data(
    AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifier_size,
    const void* qualifier) const {
    AudioServerPlugInDriverRef plugin = driver();
    UInt32 size = 0;
    if (OSStatus status = (*plugin)->GetPropertyDataSize(plugin, object, 0, &address,
                                                         qualifier_size, qualifier, &size))
        return std::unexpected(status);
    // At least one byte, so the driver gets a real address even for a value of size 0.
    std::vector<std::uint8_t> data(std::max<UInt32>(size, 1));
    UInt32 written = 0;
    if (OSStatus status = (*plugin)->GetPropertyData(plugin, object, 0, &address, qualifier_size,
                                                     qualifier, size, &written, data.data()))
        return std::unexpected(status);
    // The value may have shrunk between the two calls: with size 12 and written 8, 8 bytes stay.
    data.resize(std::min(written, size));
    return data;
}

std::expected<std::vector<AudioObjectID>, OSStatus> PlugInHost::object_list(
    AudioObjectID object, AudioObjectPropertySelector selector,
    AudioObjectPropertyScope scope) const {
    auto data = property_data(object, {selector, scope, kAudioObjectPropertyElementMain});
    if (!data) return std::unexpected(data.error());
    // Whole IDs only: 12 bytes give 3 IDs, and so would 14.
    std::vector<AudioObjectID> ids(data->size() / sizeof(AudioObjectID));
    if (!ids.empty()) std::memcpy(ids.data(), data->data(), ids.size() * sizeof(AudioObjectID));
    return ids;
}

// The id is used up only when the driver accepts the client; after a refusal the next call offers
// the same number. The record then owns the bundle identifier string until remove_client or close.
std::expected<UInt32, OSStatus> PlugInHost::add_client(AudioObjectID device, pid_t process,
                                                       const std::string& bundle_id) {
    if (DeviceIo::on_an_io_thread())
        return std::unexpected(OSStatus{kAudioHardwareIllegalOperationError});
    std::lock_guard hold(core_->clients_lock);
    const UInt32 id = core_->next_client;
    AudioServerPlugInClientInfo info{
        id, process, true,
        CFStringCreateWithCString(nullptr, bundle_id.c_str(), kCFStringEncodingUTF8)};
    const OSStatus status = (*driver())->AddDeviceClient(driver(), device, &info);
    core_->log.append("AddDeviceClient " + std::to_string(device) + " " + std::to_string(id) +
                      ": " + status_text(status));
    if (status != 0) {
        if (info.mBundleID) CFRelease(info.mBundleID);
        return std::unexpected(status);
    }
    ++core_->next_client;
    core_->clients.emplace(id, ClientRecord{device, info, false});
    return id;
}

// Stops running IO first. An illegal operation from stop_io is passed over, since it can mean the
// client was just not running; the lookup below decides whether it exists. After another StopIO
// error the client stays but is marked stopped, so a second call goes on to the removal.
OSStatus PlugInHost::remove_client(AudioObjectID device, UInt32 client) {
    if (DeviceIo::on_an_io_thread()) return kAudioHardwareIllegalOperationError;
    if (OSStatus status = stop_io(device, client);
        status != 0 && status != kAudioHardwareIllegalOperationError)
        return status;
    std::lock_guard hold(core_->clients_lock);
    auto found = core_->clients.find(client);
    if (found == core_->clients.end() || found->second.device != device)
        return kAudioHardwareIllegalOperationError;
    const OSStatus status = (*driver())->RemoveDeviceClient(driver(), device, &found->second.info);
    core_->log.append("RemoveDeviceClient " + std::to_string(device) + " " +
                      std::to_string(client) + ": " + status_text(status));
    // The record goes whatever the driver answered, and the string only after the driver call that
    // is given it.
    if (found->second.info.mBundleID) CFRelease(found->second.info.mBundleID);
    core_->clients.erase(found);
    return status;
}

// Starts the driver before the client joins the IO thread, so no cycle serves a client the driver
// refused. The IoClient is used by reference and must live until its IO is stopped.
OSStatus PlugInHost::start_io(AudioObjectID device, UInt32 client, IoClient& io) {
    // Checked before the lock: the IO thread holds its clients while it calls them.
    if (DeviceIo::on_an_io_thread()) return kAudioHardwareIllegalOperationError;
    std::lock_guard hold(core_->clients_lock);
    auto found = core_->clients.find(client);
    if (found == core_->clients.end() || found->second.device != device || found->second.started)
        return kAudioHardwareIllegalOperationError;
    const OSStatus status = (*driver())->StartIO(driver(), device, client);
    core_->log.append("StartIO " + std::to_string(device) + " " + std::to_string(client) + ": " +
                      status_text(status));
    if (status != 0) return status;
    found->second.started = true;
    core_->device_io(device).add(client, io);
    return kAudioHardwareNoError;
}

// Reverses start_io: the client leaves the IO thread first, then the driver stops. It counts as
// stopped even if StopIO fails, since it is no longer among the device's IO clients.
OSStatus PlugInHost::stop_io(AudioObjectID device, UInt32 client) {
    // Checked before the lock: the IO thread holds its clients while it calls them.
    if (DeviceIo::on_an_io_thread()) return kAudioHardwareIllegalOperationError;
    std::lock_guard hold(core_->clients_lock);
    auto found = core_->clients.find(client);
    if (found == core_->clients.end() || found->second.device != device || !found->second.started)
        return kAudioHardwareIllegalOperationError;
    core_->device_io(device).remove(client);
    const OSStatus status = (*driver())->StopIO(driver(), device, client);
    core_->log.append("StopIO " + std::to_string(device) + " " + std::to_string(client) + ": " +
                      status_text(status));
    found->second.started = false;
    return status;
}

}  // namespace audio_server_host
