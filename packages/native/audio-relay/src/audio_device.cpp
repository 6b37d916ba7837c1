/*
 * Takes a one-time snapshot of a Core Audio device's offsets, buffer size, latencies and stream
 * format at construction. The values are not refreshed, so a later format change needs a new
 * object.
 */
#include "audio_relay/audio_device.hpp"

#include "audio_relay/check_err.hpp"

namespace audio_relay {

namespace {

// A failed read leaves `field` at the value it had, so one unsupported property does not spoil the
// others. The defaulted `where` is evaluated at the call, so checkErr receives the constructor's
// line.
template <class T>
void read_into(AudioObjectID device, AudioObjectPropertySelector selector,
               AudioObjectPropertyScope scope, T& field,
               std::source_location where = std::source_location::current()) {
    const AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
    T value{};
    UInt32 size = sizeof value;
    if (!checkErr(AudioObjectGetPropertyData(device, &address, 0, nullptr, &size, &value), where))
        field = value;
}

}  // namespace

AudioDevice::AudioDevice(AudioObjectID id, bool input) : identifier(id), isInput(input) {
    // Id 0 stands for no device: nothing is queried and the fields keep their initial values.
    if (identifier == 0) return;
    const AudioObjectPropertyScope scope =
        isInput ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput;
    read_into(identifier, kAudioDevicePropertySafetyOffset, scope, safetyOffset);
    read_into(identifier, kAudioDevicePropertyBufferFrameSize, scope, bufferSizeFrames);
    read_into(identifier, kAudioDevicePropertyLatency, scope, streamLatency);
    read_into(identifier, kAudioDevicePropertyLatency, scope, deviceLatency);
    read_into(identifier, kAudioDevicePropertyStreamFormat, scope, format);
}

}  // namespace audio_relay
