/*
 * Wraps the property calls of the Core Audio HAL. A device is addressed by its id, and its queries
 * go to the HAL when asked, through a few small helpers that build an address, read, write or test
 * a property, so no answers are cached here. AudioHardware covers the system-wide side: it lists
 * devices, finds the defaults and, when constructed, installs listeners that turn changes of the
 * default devices into NotificationCenter posts.
 */
#include "audio_relay/hardware.hpp"

#include <fmt/format.h>

#include "core_audio/listener_block.hpp"
#include "core_foundation_lite/cf_string.h"

namespace audio_relay {

namespace {

// The default scope and element suit system-wide properties; the stream and volume calls pass
// their own scope, and the per-channel ones also pass an element.
AudioObjectPropertyAddress at(
    AudioObjectPropertySelector selector,
    AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
    AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    return {selector, scope, element};
}

// Reads one property of fixed size. A nonzero status or a size other than that of T gives nullopt,
// so callers never get a partly filled value. For a CFStringRef the caller owns the reference and
// must release it.
template <class T>
std::optional<T> read(AudioObjectID object, AudioObjectPropertyAddress address) {
    T value{};
    // Goes in as the room available and comes back as the number of bytes written.
    UInt32 size = sizeof value;  // NOLINT(bugprone-sizeof-expression): T may be a reference
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value) != 0 ||
        size != sizeof value)  // NOLINT(bugprone-sizeof-expression): as above
        return std::nullopt;
    return value;
}

// The HAL's status is not passed on, so a caller learns the outcome only by reading the property
// back.
template <class T>
void write(AudioObjectID object, AudioObjectPropertyAddress address, T value) {
    AudioObjectSetPropertyData(object, &address, 0, nullptr, sizeof value, &value);
}

// A failed query counts as not settable, which covers a device that lacks the property.
bool settable(AudioObjectID object, AudioObjectPropertyAddress address) {
    Boolean can = 0;
    return AudioObjectIsPropertySettable(object, &address, &can) == 0 && can != 0;
}

std::optional<AudioHardwareDevice> system_device(AudioObjectPropertySelector selector) {
    const auto id = read<AudioObjectID>(kAudioObjectSystemObject, at(selector));
    // The HAL reports a missing default as kAudioObjectUnknown with a zero status; folding it into
    // nullopt leaves callers a single test.
    if (!id || *id == kAudioObjectUnknown) return std::nullopt;
    return AudioHardwareDevice(*id);
}

}  // namespace

// Gives the name in UTF-8, or an empty string when the property cannot be read.
std::string AudioHardwareDevice::name() const {
    const auto text = read<CFStringRef>(id, at(kAudioObjectPropertyName));
    if (!text || !*text) return {};
    // Starts out as an empty C string, with room for 511 bytes and the terminator.
    char buffer[512] = {};
    CFStringGetCString(*text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    // `read` handed over an owned reference, so it is released here, once its text has been
    // converted.
    CFRelease(*text);
    return buffer;
}

std::string AudioHardwareDevice::description() const {
    return fmt::format("{} (id {})", name(), id);
}

// The size of the stream list is enough: zero bytes means no streams in that scope. A device with
// streams both ways passes for both scopes and so appears in both lists.
bool AudioHardwareDevice::hasStreams(AudioObjectPropertyScope scope) const {
    const auto address = at(kAudioDevicePropertyStreams, scope);
    UInt32 size = 0;
    return AudioObjectGetPropertyDataSize(id, &address, 0, nullptr, &size) == 0 && size > 0;
}

// Also false when the system has no default input device.
bool AudioHardwareDevice::isDefaultInputDevice() const {
    const auto device = system_device(kAudioHardwarePropertyDefaultInputDevice);
    return device && device->id == id;
}

bool AudioHardwareDevice::isDefaultOutputDevice() const {
    const auto device = system_device(kAudioHardwarePropertyDefaultOutputDevice);
    return device && device->id == id;
}

void AudioHardwareDevice::setAsDefaultOutputDevice() const {
    write(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultOutputDevice), id);
}

void AudioHardwareDevice::setAsDefaultSystemOutputDevice() const {
    write(kAudioObjectSystemObject, at(kAudioHardwarePropertyDefaultSystemOutputDevice), id);
}

// nullopt when the read fails, as for a device that offers no such control.
std::optional<float> AudioHardwareDevice::virtualMainVolume(AudioObjectPropertyScope scope) const {
    return read<Float32>(id, at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume, scope));
}

bool AudioHardwareDevice::canSetVirtualMainVolume(AudioObjectPropertyScope scope) const {
    return settable(id, at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume, scope));
}

void AudioHardwareDevice::setVirtualMainVolume(float volume, AudioObjectPropertyScope scope) const {
    write(id, at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume, scope), Float32{volume});
}

// The channel number is passed as the property element, so 1 and 2 address single channels, while
// 0 is the main element.
bool AudioHardwareDevice::canSetVolume(UInt32 channel, AudioObjectPropertyScope scope) const {
    return settable(id, at(kAudioDevicePropertyVolumeScalar, scope, channel));
}

void AudioHardwareDevice::setVolume(float volume, UInt32 channel,
                                    AudioObjectPropertyScope scope) const {
    write(id, at(kAudioDevicePropertyVolumeScalar, scope, channel), Float32{volume});
}

AudioHardware& AudioHardware::shared() {
    static auto* hardware = new AudioHardware;  // never destroyed: its listeners stay installed
    return *hardware;
}

// The blocks are static because the HAL goes on calling them after the constructor has returned. A
// post carries only a name, so observers must query the new default themselves.
AudioHardware::AudioHardware() {
    // The HAL's default-device notices, taken on the main queue and posted by name.
    static core_audio::ListenerBlock output([](UInt32, const AudioObjectPropertyAddress*) {
        NotificationCenter::defaultCenter().post(defaultOutputDeviceChanged);
    });
    static core_audio::ListenerBlock system([](UInt32, const AudioObjectPropertyAddress*) {
        NotificationCenter::defaultCenter().post(defaultSystemOutputDeviceChanged);
    });
    const auto output_address = at(kAudioHardwarePropertyDefaultOutputDevice);
    const auto system_address = at(kAudioHardwarePropertyDefaultSystemOutputDevice);
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &output_address,
                                        dispatch_get_main_queue(), output.get());
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &system_address,
                                        dispatch_get_main_queue(), system.get());
}

std::vector<AudioHardwareDevice> AudioHardware::allDevices() const {
    const auto address = at(kAudioHardwarePropertyDevices);
    UInt32 size = 0;
    if (AudioObjectGetPropertyDataSize(kAudioObjectSystemObject, &address, 0, nullptr, &size) != 0)
        return {};
    // The spare slot keeps data() usable when the list is empty. `size` still limits the HAL to
    // the bytes it announced: 12 bytes give 4 slots, of which 3 can be filled.
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID) + 1);
    if (AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size,
                                   ids.data()) != 0)
        return {};
    // The second call has updated `size` to what it really wrote. If a device vanished between the
    // calls, 12 may have become 8, and resizing to 2 drops both the stale slot and the spare one.
    ids.resize(size / sizeof(AudioObjectID));
    return {ids.begin(), ids.end()};
}

std::vector<AudioHardwareDevice> AudioHardware::allInputDevices() const {
    std::vector<AudioHardwareDevice> found;
    for (const auto& device : allDevices())
        if (device.hasStreams(kAudioObjectPropertyScopeInput)) found.push_back(device);
    return found;
}

std::vector<AudioHardwareDevice> AudioHardware::allOutputDevices() const {
    std::vector<AudioHardwareDevice> found;
    for (const auto& device : allDevices())
        if (device.hasStreams(kAudioObjectPropertyScopeOutput)) found.push_back(device);
    return found;
}

std::optional<AudioHardwareDevice> AudioHardware::defaultOutputDevice() const {
    return system_device(kAudioHardwarePropertyDefaultOutputDevice);
}

std::optional<AudioHardwareDevice> AudioHardware::defaultSystemOutputDevice() const {
    return system_device(kAudioHardwarePropertyDefaultSystemOutputDevice);
}

}  // namespace audio_relay
