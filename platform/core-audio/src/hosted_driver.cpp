/*
 * Presents the first device of an audio server plug-in as one of this system's devices. open()
 * loads the bundle and fixes base_, the distance between the plug-in's object IDs and the
 * system's; it is subtracted from objects on the way in and added to the IDs in notices and ID
 * lists on the way out. A property takes one of three ways: redirected() sends it to a stream or
 * volume control, data() answers it here, or the plug-in gets it unchanged. Size, settable and
 * write calls follow the same split, so they must change together.
 */
#include "hosted_driver.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core_audio/audio_hardware.h"
#include "core_foundation_lite/cf_string.h"
#include "device.hpp"

namespace core_audio {

namespace {

// The highest object ID of a plug-in that this system offers.
constexpr AudioObjectID kLastPluginObject = 12;
// Used both for the host's IO and for the buffer size that data() reports, which keeps the two
// equal.
constexpr UInt32 kHostedBufferFrames = 512;

// Selectors whose value consists of object IDs, to which data() adds base_. One missing here would
// hand out the plug-in's own IDs, which mean other objects in this system.
bool lists_objects(AudioObjectPropertySelector selector) {
    return selector == kAudioDevicePropertyStreams ||
           selector == kAudioObjectPropertyOwnedObjects ||
           selector == kAudioObjectPropertyControlList ||
           selector == kAudioPlugInPropertyDeviceList || selector == kAudioBoxPropertyDeviceList ||
           selector == kAudioObjectPropertyOwner;
}

// The device properties that the HAL answers for a plug-in's device (the volumes and formats by
// way of the plug-in's other objects).
bool added_by_the_hal(AudioObjectPropertySelector selector) {
    // Has to name the same selectors as the device switch in data(), because data_size() measures
    // these by calling data() and asks the plug-in about the others.
    return selector == kAudioDevicePropertyDeviceName ||
           selector == kAudioDevicePropertyBufferFrameSize ||
           selector == kAudioDevicePropertyStreamConfiguration ||
           selector == kAudioDevicePropertyStreamFormat ||
           selector == kAudioHardwareServiceDeviceProperty_VirtualMainVolume ||
           selector == kAudioDevicePropertyVolumeScalar;
}

}  // namespace

std::expected<std::unique_ptr<HostedDriver>, std::string> HostedDriver::open(
    const std::string& bundle, const std::string& storage_directory, AudioObjectID device_id,
    ListenerTable& listeners) {
    audio_server_host::HostOptions options;
    options.storage_directory = storage_directory;
    options.io_buffer_frames = kHostedBufferFrames;
    auto host = audio_server_host::PlugInHost::open(bundle, options);
    if (!host) return std::unexpected(host.error().message);
    auto devices = (*host)->object_list(kAudioObjectPlugInObject, kAudioPlugInPropertyDeviceList);
    // The plug-in's ID has to be below the system's, or the unsigned subtraction that gives the
    // base would wrap around or leave no offset.
    if (!devices || devices->empty() || devices->front() >= device_id)
        return std::unexpected(bundle + " offers no device");
    // With a device_id of 32 and a plug-in device 2 the base is 30, so the plug-in's object 3
    // appears as 33.
    const AudioObjectID plugin_device = devices->front();
    std::unique_ptr<HostedDriver> driver(
        new HostedDriver(std::move(*host), device_id - plugin_device, plugin_device));
    // The handlers capture this pointer. It stays valid when the unique_ptr is moved to the
    // caller, and the destructor removes the handlers before the object goes.
    HostedDriver* raw = driver.get();
    driver->notices_ = driver->host_->add_property_listener(
        [raw, &listeners](const audio_server_host::PropertyNotice& notice) {
            std::vector<PropertyChange> changes;
            for (const auto& address : notice.addresses)
                changes.push_back({raw->base_ + notice.object, address});
            listeners.notify(changes);
        });
    // After a performed configuration change (the rate) the HAL reports what it changed, as it
    // does for its own devices: the rate, the device's formats per scope and each stream's.
    driver
        ->configurations_ = driver->host_->add_configuration_listener([raw, &listeners](
                                                                          const audio_server_host::
                                                                              ConfigurationChange&
                                                                                  change) {
        {
            std::lock_guard hold(raw->performed_lock_);
            // Counted before the status is looked at, so that a failed change also wakes
            // take_rate(), which then reads the rate again.
            ++raw->performed_;
        }
        raw->performed_changed_.notify_all();
        // A failed change altered nothing that listeners should read again.
        if (change.status != 0) return;
        const AudioObjectID device = raw->device_id();
        std::vector<PropertyChange> changes{
            {device, {kAudioDevicePropertyNominalSampleRate, kAudioObjectPropertyScopeGlobal, 0}}};
        for (const auto scope : {kAudioObjectPropertyScopeInput, kAudioObjectPropertyScopeOutput}) {
            changes.push_back({device, {kAudioDevicePropertyStreamFormat, scope, 0}});
            // A direction without a stream reports the device's format only.
            if (const AudioObjectID stream = raw->stream_of(scope)) {
                changes.push_back(
                    {raw->base_ + stream,
                     {kAudioStreamPropertyVirtualFormat, kAudioObjectPropertyScopeGlobal, 0}});
                changes.push_back(
                    {raw->base_ + stream,
                     {kAudioStreamPropertyPhysicalFormat, kAudioObjectPropertyScopeGlobal, 0}});
            }
        }
        listeners.notify(changes);
    });
    return driver;
}

// host_ has to be initialized before io_, which is built on the host it points to; the parameter
// has been moved from by then. io_ gets the device's ID in both numberings, the system's first.
HostedDriver::HostedDriver(std::unique_ptr<audio_server_host::PlugInHost> host, AudioObjectID base,
                           AudioObjectID plugin_device)
    : host_(std::move(host)),
      base_(base),
      plugin_device_(plugin_device),
      io_(std::make_unique<HostedIo>(*host_, base + plugin_device, plugin_device)) {}

HostedDriver::~HostedDriver() {
    // The handlers use this object and io_ uses the host, so the handlers go first, then io_,
    // while the host is still alive.
    host_->remove_listener(notices_);
    host_->remove_listener(configurations_);
    io_.reset();
}

bool HostedDriver::owns(AudioObjectID object) const {
    // With base 30 this covers 32 to 42. The plug-in object itself, 31, is left out, so it cannot
    // be addressed from outside.
    return object > base_ + kAudioObjectPlugInObject && object <= base_ + kLastPluginObject;
}

std::vector<AudioObjectID> HostedDriver::plugin_list(AudioObjectID object,
                                                     AudioObjectPropertySelector selector,
                                                     AudioObjectPropertyScope scope) const {
    // A failed query looks like an empty list, so callers treat it as having no such objects.
    return host_->object_list(object, selector, scope).value_or(std::vector<AudioObjectID>{});
}

// Gives the first stream of the scope in the plug-in's own numbering, or 0 if there is none. Add
// base_ before passing it out.
AudioObjectID HostedDriver::stream_of(AudioObjectPropertyScope scope) const {
    const auto streams = plugin_list(plugin_device_, kAudioDevicePropertyStreams, scope);
    return streams.empty() ? 0 : streams.front();
}

// Looks for a control that is of the volume class and belongs to the scope. A control that fails
// either query counts as 0 and is passed over. The result is in the plug-in's numbering, 0 for
// none.
AudioObjectID HostedDriver::volume_of(AudioObjectPropertyScope scope) const {
    for (AudioObjectID control : plugin_list(plugin_device_, kAudioObjectPropertyControlList,
                                             kAudioObjectPropertyScopeGlobal))
        if (host_->property<UInt32>(control, kAudioObjectPropertyClass).value_or(0) ==
                kAudioVolumeControlClassID &&
            host_->property<UInt32>(control, kAudioControlPropertyScope).value_or(0) == scope)
            return control;
    return 0;
}

bool HostedDriver::has(Direction direction) const {
    return stream_of(direction == Direction::Input ? kAudioObjectPropertyScopeInput
                                                   : kAudioObjectPropertyScopeOutput) != 0;
}

std::string HostedDriver::uid() const {
    return device_text(kAudioDevicePropertyDeviceUID).value_or(std::string{});
}

std::expected<std::string, OSStatus> HostedDriver::device_text(
    AudioObjectPropertySelector selector) const {
    auto data = host_->property_data(plugin_device_, {selector, kAudioObjectPropertyScopeGlobal,
                                                      kAudioObjectPropertyElementMain});
    if (!data) return std::unexpected(data.error());
    CFStringRef text = nullptr;
    // The value must be exactly one pointer before its bytes are taken as a string reference.
    if (data->size() != sizeof(void*))
        return std::unexpected(OSStatus{kAudioHardwareBadPropertySizeError});
    std::memcpy(&text, data->data(), sizeof(void*));  // the plug-in's new string, ours to release
    // A plug-in may succeed and still give no string, which counts as empty text and needs no
    // release.
    if (!text) return std::string{};
    char buffer[256] = {};
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    return std::string(buffer);
}

std::optional<std::pair<AudioObjectID, AudioObjectPropertyAddress>> HostedDriver::redirected(
    AudioObjectID plugin_object, const AudioObjectPropertyAddress& address) const {
    // Only the device's own properties are redirected. The result names a plug-in object and
    // address; an empty one means the caller goes on with the original.
    if (plugin_object != plugin_device_) return std::nullopt;
    const bool scoped = address.mScope == kAudioObjectPropertyScopeInput ||
                        address.mScope == kAudioObjectPropertyScopeOutput;
    const AudioObjectPropertyAddress scalar{kAudioLevelControlPropertyScalarValue,
                                            kAudioObjectPropertyScopeGlobal,
                                            kAudioObjectPropertyElementMain};
    switch (address.mSelector) {
        case kAudioDevicePropertyStreamFormat:
            // The device's format for a direction is the virtual format of that direction's first
            // stream, so without a scope or a stream there is nothing to redirect to.
            if (!scoped || !stream_of(address.mScope)) return std::nullopt;
            return std::pair{stream_of(address.mScope),
                             AudioObjectPropertyAddress{kAudioStreamPropertyVirtualFormat,
                                                        kAudioObjectPropertyScopeGlobal,
                                                        kAudioObjectPropertyElementMain}};
        case kAudioHardwareServiceDeviceProperty_VirtualMainVolume:
            if (!scoped || address.mElement != kAudioObjectPropertyElementMain ||
                !volume_of(address.mScope))
                return std::nullopt;
            return std::pair{volume_of(address.mScope), scalar};
        case kAudioDevicePropertyVolumeScalar:
            // Channels 1 and 2 share the one volume control of the scope, so setting the volume of
            // one channel changes what the other reads. The main element is not accepted here; it
            // goes by the virtual main volume.
            if (!scoped || address.mElement < 1 || address.mElement > 2 ||
                !volume_of(address.mScope))
                return std::nullopt;
            return std::pair{volume_of(address.mScope), scalar};
        default:
            return std::nullopt;
    }
}

Boolean HostedDriver::has_property(AudioObjectID object,
                                   const AudioObjectPropertyAddress& address) const {
    UInt32 size = 0;
    // A property exists if its size can be had, which includes those that are answered here and
    // not by the plug-in.
    return data_size(object, address, 0, nullptr, &size) == 0;
}

OSStatus HostedDriver::is_settable(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                   Boolean* settable) const {
    const AudioObjectID plugin_object = object - base_;
    if (auto target = redirected(plugin_object, address)) {
        // The driver reference points to a pointer to the function table, hence the double step;
        // the reference itself is passed as the first argument.
        AudioServerPlugInDriverRef driver = host_->driver();
        return (*driver)->IsPropertySettable(driver, target->first, ::getpid(), &target->second,
                                             settable);
    }
    UInt32 size = 0;
    // Asked first, so that an unknown property returns its own error instead of an answer that it
    // cannot be set.
    if (const OSStatus status = data_size(object, address, 0, nullptr, &size)) return status;
    // The plug-in is not asked about these, as their values are made up in data(). The other added
    // properties were either redirected above or have failed the size query.
    if (plugin_object == plugin_device_ &&
        (address.mSelector == kAudioDevicePropertyDeviceName ||
         address.mSelector == kAudioDevicePropertyBufferFrameSize ||
         address.mSelector == kAudioDevicePropertyStreamConfiguration)) {
        *settable = false;
        return 0;
    }
    AudioServerPlugInDriverRef driver = host_->driver();
    return (*driver)->IsPropertySettable(driver, plugin_object, ::getpid(), &address, settable);
}

OSStatus HostedDriver::data_size(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                 UInt32 qualifier_size, const void* qualifier, UInt32* size) const {
    const AudioObjectID plugin_object = object - base_;
    AudioServerPlugInDriverRef driver = host_->driver();
    if (auto target = redirected(plugin_object, address))
        return (*driver)->GetPropertyDataSize(driver, target->first, ::getpid(), &target->second, 0,
                                              nullptr, size);
    if (plugin_object == plugin_device_ && added_by_the_hal(address.mSelector)) {
        // The size of what data() answers.
        unsigned char room[256];
        *size = sizeof room;
        return data(object, address, 0, nullptr, size, room);
    }
    return (*driver)->GetPropertyDataSize(driver, plugin_object, ::getpid(), &address,
                                          qualifier_size, qualifier, size);
}

OSStatus HostedDriver::data(AudioObjectID object, const AudioObjectPropertyAddress& address,
                            UInt32 qualifier_size, const void* qualifier, UInt32* size,
                            void* out) const {
    const AudioObjectID plugin_object = object - base_;
    AudioServerPlugInDriverRef driver = host_->driver();
    // The target takes no qualifier, so the caller's is dropped.
    if (auto target = redirected(plugin_object, address))
        return (*driver)->GetPropertyData(driver, target->first, ::getpid(), &target->second, 0,
                                          nullptr, *size, size, out);
    if (plugin_object == plugin_device_) {
        const bool scoped = address.mScope == kAudioObjectPropertyScopeInput ||
                            address.mScope == kAudioObjectPropertyScopeOutput;
        switch (address.mSelector) {
            case kAudioDevicePropertyBufferFrameSize: {
                if (*size < sizeof(UInt32)) return kAudioHardwareBadPropertySizeError;
                const UInt32 frames = kHostedBufferFrames;
                std::memcpy(out, &frames, sizeof frames);
                *size = sizeof frames;
                return 0;
            }
            case kAudioDevicePropertyStreamConfiguration: {
                // Input and output have separate layouts, so a global scope has no answer.
                if (!scoped) return kAudioHardwareUnknownPropertyError;
                if (*size < sizeof(AudioBufferList)) return kAudioHardwareBadPropertySizeError;
                const AudioObjectID stream = stream_of(address.mScope);
                const UInt32 channels = stream ? host_
                                                     ->property<AudioStreamBasicDescription>(
                                                         stream, kAudioStreamPropertyVirtualFormat)
                                                     .value_or(AudioStreamBasicDescription{})
                                                     .mChannelsPerFrame
                                               : 0;
                // A stereo stream gives one buffer of 2 channels. A scope without a stream gives a
                // count of 0, yet the whole structure is written, so the size is the same in both
                // cases. A format that cannot be read counts as 0 channels.
                const AudioBufferList layout{stream ? 1u : 0u, {{channels, 0, nullptr}}};
                std::memcpy(out, &layout, sizeof layout);
                *size = sizeof layout;
                return 0;
            }
            case kAudioDevicePropertyDeviceName: {
                auto name = device_text(kAudioObjectPropertyName);
                if (!name) return name.error();
                *size = std::min<UInt32>(*size, static_cast<UInt32>(name->size() + 1));
                std::memcpy(out, name->c_str(), *size);
                return 0;
            }
            // Reached only when redirected() found no target, such as a volume on a scope without
            // a control. Stopping here keeps the plug-in from being asked, and makes
            // has_property() false through data_size().
            case kAudioDevicePropertyStreamFormat:
            case kAudioHardwareServiceDeviceProperty_VirtualMainVolume:
            case kAudioDevicePropertyVolumeScalar:
                return kAudioHardwareUnknownPropertyError;
            default:
                break;
        }
    }
    const OSStatus status = (*driver)->GetPropertyData(driver, plugin_object, ::getpid(), &address,
                                                       qualifier_size, qualifier, *size, size, out);
    // Only after success does the buffer hold IDs, and size by now says how many bytes were
    // written.
    if (status == 0 && lists_objects(address.mSelector)) {
        auto* ids = static_cast<AudioObjectID*>(out);
        // Translated in place: with base 30 the list 2, 3 becomes 32, 33. The unknown object stays
        // 0, so that it still means none.
        for (UInt32 n = 0; n < *size / sizeof(AudioObjectID); ++n)
            if (ids[n] != kAudioObjectUnknown) ids[n] += base_;
    }
    return status;
}

OSStatus HostedDriver::set(AudioObjectID object, const AudioObjectPropertyAddress& address,
                           UInt32 qualifier_size, const void* qualifier, UInt32 size,
                           const void* in) {
    const AudioObjectID plugin_object = object - base_;
    AudioServerPlugInDriverRef driver = host_->driver();
    // A redirected write goes straight to the target without the settable check below; the
    // plug-in's status is the answer.
    if (auto target = redirected(plugin_object, address))
        return (*driver)->SetPropertyData(driver, target->first, ::getpid(), &target->second, 0,
                                          nullptr, size, in);
    Boolean settable = false;
    // Keeps writes to properties answered here, like the buffer size, from reaching the plug-in,
    // and passes on the error of an unknown property.
    if (const OSStatus status = is_settable(object, address, &settable)) return status;
    if (!settable) return kAudioHardwareIllegalOperationError;
    return (*driver)->SetPropertyData(driver, plugin_object, ::getpid(), &address, qualifier_size,
                                      qualifier, size, in);
}

// Sets the rate and, given a bound, waits until the plug-in also reports it, because a plug-in may
// accept a rate and perform the change later. False means that the rate was refused or did not
// show in time; without a bound, true means only that it was accepted.
bool HostedDriver::take_rate(Float64 rate, std::optional<std::chrono::milliseconds> bound) {
    const AudioObjectPropertyAddress address{kAudioDevicePropertyNominalSampleRate,
                                             kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    // set() subtracts base_, so it needs the system's ID, while the read in the loop takes the
    // plug-in's.
    if (set(device_id(), address, 0, nullptr, sizeof rate, &rate) != 0) return false;
    if (!bound) return true;
    // One deadline for all rounds, so that unrelated configuration changes cannot prolong the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + *bound;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard hold(performed_lock_);
            // Noted before the rate is read. A change performed between that read and the wait
            // makes the count differ from seen, so the wait returns at once and the rate is read
            // again.
            seen = performed_;
        }
        // Read outside the lock that the host's thread takes after performing a change.
        if (host_->property<Float64>(plugin_device_, kAudioDevicePropertyNominalSampleRate) == rate)
            return true;
        std::unique_lock hold(performed_lock_);
        if (!performed_changed_.wait_until(hold, deadline, [&] { return performed_ != seen; }))
            return false;
    }
}

}  // namespace core_audio
