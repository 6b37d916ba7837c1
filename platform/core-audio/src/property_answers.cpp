/*
 * Turns property reads into packed bytes, and property sets into changed settings plus the list of
 * addresses to announce. read_property picks the handler by the kind of object: the system object,
 * a device or a stream. property_settable performs that same read first and write_property goes
 * through property_settable, so a set reaches the code that changes settings only with a selector,
 * scope and element that a read accepted. A set that leaves the value as it was returns an empty
 * list. Rate changes, from a nominal rate or from a format, all end in change_rate.
 */
#include "property_answers.hpp"

#include <algorithm>
#include <cstring>

#include "device_io.hpp"

namespace core_audio {

namespace {

// Copies the object's raw bytes, so T must be trivially copyable. The argument's type fixes the
// size of the answer, which is why callers spell out UInt32{...}: a UInt32 gives 4 bytes, a
// Float64 gives 8. entry_size stays 0.
template <class T>
PropertyValue value_of(const T& value) {
    PropertyValue answer;
    answer.bytes.resize(sizeof value);
    std::memcpy(answer.bytes.data(), &value, sizeof value);
    return answer;
}

// Two AudioObjectIDs give entry_size 4 and 8 bytes. An empty list gives no bytes but keeps its
// entry_size, and skips the memcpy because data() of an empty vector may be null.
template <class T>
PropertyValue list_of(const std::vector<T>& values) {
    PropertyValue answer;
    answer.entry_size = sizeof(T);
    answer.bytes.resize(values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(answer.bytes.data(), values.data(), answer.bytes.size());
    return answer;
}

// The text travels in cf_string. The bytes are zeros that only give the answer the size of one
// pointer, so that a size query sees a reference and not the length of the text.
PropertyValue text_of(const std::string& text) {
    PropertyValue answer;
    answer.cf_string = text;
    answer.bytes.resize(sizeof(void*));  // a reference
    return answer;
}

// Gives nullopt for the global scope and for any scope other than input and output, so a caller
// that must tell those apart has to look at the scope itself.
std::optional<Direction> direction_of(AudioObjectPropertyScope scope) {
    if (scope == kAudioObjectPropertyScopeInput) return Direction::Input;
    if (scope == kAudioObjectPropertyScopeOutput) return Direction::Output;
    return std::nullopt;
}

AudioObjectPropertyScope scope_of(Direction direction) {
    return direction == Direction::Input ? kAudioObjectPropertyScopeInput
                                         : kAudioObjectPropertyScopeOutput;
}

// std::unexpected converts to std::expected of any value type, so one helper serves all the result
// types used here.
std::unexpected<OSStatus> fail(OSStatus status) { return std::unexpected(status); }

bool has_object(const HalSystem& system, AudioObjectID object) {
    return object == kAudioObjectSystemObject || system.device(object) || system.stream(object);
}

// Scope and element are not passed in, so the system object gives the same answer whatever the
// address holds for them.
std::expected<PropertyValue, OSStatus> read_system(const HalSystem& system,
                                                   AudioObjectPropertySelector selector) {
    switch (selector) {
        case kAudioObjectPropertyClass:
            return value_of(UInt32{AUDIO_FOUR_CHAR_CODE('a', 's', 'y', 's')});
        case kAudioHardwarePropertyDevices: {
            return list_of(system.device_ids());
        }
        case kAudioHardwarePropertyDefaultInputDevice:
            return value_of(system.default_input);
        case kAudioHardwarePropertyDefaultOutputDevice:
            return value_of(system.default_output);
        case kAudioHardwarePropertyDefaultSystemOutputDevice:
            return value_of(system.default_system_output);
        default:
            return fail(kAudioHardwareUnknownPropertyError);
    }
}

// Each rate is a discrete choice, so its range has equal ends: 48000 gives {48000, 48000}. The
// rest of the format follows the device's channel count.
std::vector<AudioStreamRangedDescription> ranged_formats(const Device& device) {
    std::vector<AudioStreamRangedDescription> formats;
    for (Float64 rate : available_rates(device))
        formats.push_back({float_format(rate, device.config.channels), {rate, rate}});
    return formats;
}

// Works in two stages. The first switch answers properties that do not need a direction, or that
// handle a missing one themselves. What falls through belongs to one direction and is answered
// only for an input or output scope that the device has.
std::expected<PropertyValue, OSStatus> read_device(const Device& device,
                                                   const AudioObjectPropertyAddress& address) {
    const auto direction = direction_of(address.mScope);
    // False both for a scope without a direction and for a direction the device lacks.
    const bool in_direction = direction && device.has(*direction);
    switch (address.mSelector) {
        case kAudioObjectPropertyClass:
            return value_of(UInt32{kAudioDeviceClassID});
        case kAudioObjectPropertyName:
            return text_of(device.config.name);
        case kAudioDevicePropertyDeviceUID:
            return text_of(device.config.uid);
        // Unlike kAudioObjectPropertyName this is a C string: the name's bytes and a closing zero,
        // so "Mic" takes 4 bytes. With entry_size 1 it can be cut at any byte.
        case kAudioDevicePropertyDeviceName: {
            PropertyValue answer;
            answer.entry_size = 1;
            answer.bytes.assign(device.config.name.begin(), device.config.name.end());
            answer.bytes.push_back(0);
            return answer;
        }
        case kAudioDevicePropertyDeviceIsAlive:
            return value_of(UInt32{1});
        case kAudioDevicePropertyDeviceIsRunning:
            return value_of(UInt32{device.io().running()});
        case kAudioDevicePropertyNominalSampleRate:
            return value_of(device.settings.sample_rate);
        case kAudioDevicePropertyAvailableNominalSampleRates: {
            std::vector<AudioValueRange> ranges;
            for (Float64 rate : available_rates(device)) ranges.push_back({rate, rate});
            return list_of(ranges);
        }
        case kAudioDevicePropertyBufferFrameSize:
            return value_of(device.settings.buffer_frames);
        // The global scope lists the input stream, then the output stream; an input or output
        // scope lists only its own. A stream id of 0 means there is none and is left out.
        case kAudioDevicePropertyStreams: {
            std::vector<AudioObjectID> streams;
            for (Direction each : {Direction::Input, Direction::Output})
                if (device.stream(each) && (!direction || *direction == each))
                    streams.push_back(device.stream(each));
            // The loop treats a missing direction as "both", which is right only for the global
            // scope. Any other scope without a direction gets an empty list.
            if (address.mScope != kAudioObjectPropertyScopeGlobal && !direction) streams.clear();
            return list_of(streams);
        }
        // A direction the device lacks is answered with zero buffers and not with an error. For an
        // output-only stereo device the output scope gives one buffer of 2 channels and the input
        // scope gives mNumberBuffers 0. The size is that of a whole AudioBufferList in both cases.
        case kAudioDevicePropertyStreamConfiguration: {
            if (!direction) return fail(kAudioHardwareUnknownPropertyError);
            AudioBufferList layout{};
            layout.mNumberBuffers = in_direction ? 1 : 0;
            layout.mBuffers[0] = {in_direction ? device.config.channels : 0, 0, nullptr};
            return value_of(layout);
        }
        default:
            break;
    }
    // Past this line the direction holds a value and the device has it, which the dereference
    // below and the per-direction arrays rely on.
    if (!in_direction) return fail(kAudioHardwareUnknownPropertyError);
    const auto index = static_cast<std::size_t>(*direction);
    switch (address.mSelector) {
        case kAudioDevicePropertyStreamFormat:
            return value_of(device.format());
        case kAudioDevicePropertySafetyOffset:
            return value_of(device.config.safety_offset);
        case kAudioDevicePropertyLatency:
            return value_of(device.config.latency);
        case kAudioHardwareServiceDeviceProperty_VirtualMainVolume:
            return value_of(device.settings.main_volume[index]);
        case kAudioDevicePropertyVolumeScalar:
            // Channels count from 1. With 2 channels, elements 1 and 2 read indexes 0 and 1, while
            // 0 and 3 are refused. write_property indexes the same array without a check of its
            // own and depends on this one.
            if (address.mElement < 1 || address.mElement > device.config.channels)
                return fail(kAudioHardwareUnknownPropertyError);
            return value_of(device.settings.channel_volume[index][address.mElement - 1]);
        default:
            return fail(kAudioHardwareUnknownPropertyError);
    }
}

// Virtual and physical format are both the device's format, so the two never differ and a change
// of one is a change of the other.
std::expected<PropertyValue, OSStatus> read_stream(const HalSystem::Stream& stream,
                                                   AudioObjectPropertySelector selector) {
    switch (selector) {
        case kAudioObjectPropertyClass:
            return value_of(UInt32{kAudioStreamClassID});
        case kAudioObjectPropertyOwner:
            return value_of(stream.device->id);
        case kAudioStreamPropertyDirection:
            // 1 for an input stream, 0 for an output stream.
            return value_of(UInt32{stream.direction == Direction::Input});
        // A device has at most one stream per direction, carrying all its channels, so each stream
        // starts at the first.
        case kAudioStreamPropertyStartingChannel:
            return value_of(UInt32{1});
        case kAudioStreamPropertyLatency:
            return value_of(UInt32{0});
        case kAudioStreamPropertyVirtualFormat:
        case kAudioStreamPropertyPhysicalFormat:
            return value_of(stream.device->format());
        case kAudioStreamPropertyAvailableVirtualFormats:
        case kAudioStreamPropertyAvailablePhysicalFormats:
            return list_of(ranged_formats(*stream.device));
        default:
            return fail(kAudioHardwareUnknownPropertyError);
    }
}

// Looks at the selector alone. Whether the object has the property in that scope and element is
// settled by the read that property_settable makes beforehand.
bool settable_selector(const HalSystem& system, AudioObjectID object,
                       AudioObjectPropertySelector selector) {
    if (object == kAudioObjectSystemObject)
        return selector == kAudioHardwarePropertyDefaultInputDevice ||
               selector == kAudioHardwarePropertyDefaultOutputDevice ||
               selector == kAudioHardwarePropertyDefaultSystemOutputDevice;
    if (system.device(object))
        return selector == kAudioDevicePropertyNominalSampleRate ||
               selector == kAudioDevicePropertyBufferFrameSize ||
               selector == kAudioDevicePropertyStreamFormat ||
               selector == kAudioHardwareServiceDeviceProperty_VirtualMainVolume ||
               selector == kAudioDevicePropertyVolumeScalar;
    // Reached for any object that is neither the system nor a device; after a successful read that
    // can only be a stream.
    return selector == kAudioStreamPropertyVirtualFormat ||
           selector == kAudioStreamPropertyPhysicalFormat;
}

// The size must match exactly, and null data gives the same error as a wrong size. The memcpy lets
// the caller's buffer have any alignment.
template <class T>
std::expected<T, OSStatus> data_as(const void* data, UInt32 size) {
    if (!data || size != sizeof(T)) return fail(kAudioHardwareBadPropertySizeError);
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// slot is one of the system's three default devices, changed in place. The device must have the
// wanted direction, so an input-only device cannot become the default output. Choosing the current
// default again succeeds with no changes, so nobody is notified.
std::expected<std::vector<PropertyChange>, OSStatus> set_default(
    HalSystem& system, AudioObjectID& slot, Direction direction,
    AudioObjectPropertySelector selector, const void* data, UInt32 size) {
    auto id = data_as<AudioObjectID>(data, size);
    if (!id) return fail(id.error());
    if (!system.has_direction(*id, direction)) return fail(kAudioHardwareIllegalOperationError);
    if (slot == *id) return std::vector<PropertyChange>{};
    slot = *id;
    return std::vector<PropertyChange>{
        {kAudioObjectSystemObject, {selector, kAudioObjectPropertyScopeGlobal, 0}}};
}

// Only the rate of a format can really be chosen. The other compared fields must equal what
// float_format gives for the device's channel count, so a mono format is refused on a stereo
// device even at an offered rate.
std::expected<std::vector<PropertyChange>, OSStatus> set_format(Device& device, const void* data,
                                                                UInt32 size) {
    auto format = data_as<AudioStreamBasicDescription>(data, size);
    if (!format) return fail(format.error());
    // Built with the caller's own rate, so the comparison below covers the layout only; the rate
    // is checked separately against the offered ones.
    const AudioStreamBasicDescription wanted =
        float_format(format->mSampleRate, device.config.channels);
    const auto rates = available_rates(device);
    const bool same = wanted.mFormatID == format->mFormatID &&
                      wanted.mFormatFlags == format->mFormatFlags &&
                      wanted.mBytesPerPacket == format->mBytesPerPacket &&
                      wanted.mFramesPerPacket == format->mFramesPerPacket &&
                      wanted.mBytesPerFrame == format->mBytesPerFrame &&
                      wanted.mChannelsPerFrame == format->mChannelsPerFrame &&
                      wanted.mBitsPerChannel == format->mBitsPerChannel;
    if (!same || std::ranges::find(rates, format->mSampleRate) == rates.end())
        return fail(kAudioDeviceUnsupportedFormatError);
    return change_rate(device, format->mSampleRate);
}

}  // namespace

// The configured rate is added only when it is not among the common ones: 44100 leaves four rates,
// 192000 gives five with itself last, and 16000 gives five with itself first. Callers look rates
// up by exact equality.
std::vector<Float64> available_rates(const Device& device) {
    std::vector<Float64> rates{44100.0, 48000.0, 88200.0, 96000.0};
    if (std::ranges::find(rates, device.config.sample_rate) == rates.end())
        rates.push_back(device.config.sample_rate);
    std::ranges::sort(rates);
    return rates;
}

// Does not check the rate; the callers look it up in available_rates first. One rate shows through
// several properties, and each is reported: the nominal rate once, then for each direction the
// device's stream format and the stream's virtual and physical formats. A device with both
// directions yields 1 + 2 * 3 = 7 changes, an output-only one 4.
std::vector<PropertyChange> change_rate(Device& device, Float64 rate) {
    if (device.settings.sample_rate == rate) return {};
    device.settings.sample_rate = rate;
    device.io().set_rate(rate);
    std::vector<PropertyChange> changes{
        {device.id, {kAudioDevicePropertyNominalSampleRate, kAudioObjectPropertyScopeGlobal, 0}}};
    for (Direction direction : {Direction::Input, Direction::Output}) {
        if (!device.has(direction)) continue;
        changes.push_back({device.id, {kAudioDevicePropertyStreamFormat, scope_of(direction), 0}});
        for (AudioObjectPropertySelector selector :
             {kAudioStreamPropertyVirtualFormat, kAudioStreamPropertyPhysicalFormat})
            changes.push_back(
                {device.stream(direction), {selector, kAudioObjectPropertyScopeGlobal, 0}});
    }
    return changes;
}

std::expected<PropertyValue, OSStatus> read_property(const HalSystem& system, AudioObjectID object,
                                                     const AudioObjectPropertyAddress& address) {
    if (object == kAudioObjectSystemObject) return read_system(system, address.mSelector);
    if (const Device* device = system.device(object)) return read_device(*device, address);
    if (auto stream = system.stream(object)) return read_stream(*stream, address.mSelector);
    return fail(kAudioHardwareBadObjectError);
}

// The value read is thrown away; the read is made for its error, so that an unknown property,
// scope or element is reported as such and not as "not settable".
std::expected<bool, OSStatus> property_settable(const HalSystem& system, AudioObjectID object,
                                                const AudioObjectPropertyAddress& address) {
    auto value = read_property(system, object, address);
    if (!value) return fail(value.error());
    return settable_selector(system, object, address.mSelector);
}

// Checks run from the object to the property to the data, and a setting is touched only after all
// of them pass, so a failed set leaves the state as it was.
std::expected<std::vector<PropertyChange>, OSStatus> write_property(
    HalSystem& system, AudioObjectID object, const AudioObjectPropertyAddress& address,
    const void* data, UInt32 size) {
    if (!has_object(system, object)) return fail(kAudioHardwareBadObjectError);
    auto settable = property_settable(system, object, address);
    if (!settable) return fail(settable.error());
    if (!*settable) return fail(kAudioHardwareIllegalOperationError);
    if (object == kAudioObjectSystemObject) {
        switch (address.mSelector) {
            case kAudioHardwarePropertyDefaultInputDevice:
                return set_default(system, system.default_input, Direction::Input,
                                   address.mSelector, data, size);
            case kAudioHardwarePropertyDefaultOutputDevice:
                return set_default(system, system.default_output, Direction::Output,
                                   address.mSelector, data, size);
            // settable_selector lets three selectors through for the system object, so this is the
            // default system output.
            default:
                return set_default(system, system.default_system_output, Direction::Output,
                                   address.mSelector, data, size);
        }
    }
    // A stream has no format of its own: the set goes to its device and so also changes the stream
    // of the other direction.
    if (auto stream = system.stream(object)) return set_format(*stream->device, data, size);
    // The object exists and is neither the system nor a stream, so the lookup finds a device.
    Device& device = *system.device(object);
    // Repeats the caller's address, so the change names the very scope and element that were set.
    const PropertyChange changed{object, address};
    switch (address.mSelector) {
        case kAudioDevicePropertyNominalSampleRate: {
            auto rate = data_as<Float64>(data, size);
            if (!rate) return fail(rate.error());
            const auto rates = available_rates(device);
            if (std::ranges::find(rates, *rate) == rates.end())
                return fail(kAudioHardwareIllegalOperationError);
            return change_rate(device, *rate);
        }
        case kAudioDevicePropertyBufferFrameSize: {
            auto frames = data_as<UInt32>(data, size);
            if (!frames) return fail(frames.error());
            // Both ends are allowed. apply_device in state_file.cpp uses the same bounds, and the
            // two must stay equal or a size set here would be ignored by the processes that read
            // the file.
            if (*frames < 16 || *frames > 8192) return fail(kAudioHardwareIllegalOperationError);
            if (device.settings.buffer_frames == *frames) return std::vector<PropertyChange>{};
            device.settings.buffer_frames = *frames;
            device.io().set_buffer_frames(*frames);
            return std::vector<PropertyChange>{changed};
        }
        case kAudioDevicePropertyStreamFormat:
            return set_format(device, data, size);
        default:
            break;
    }
    // Only the two volume selectors are left here.
    auto volume = data_as<Float32>(data, size);
    if (!volume) return fail(volume.error());
    // A level out of range is pulled in, not refused: 1.5 is stored as 1.0, and counts as no
    // change when the slot already holds 1.0.
    const Float32 level = std::clamp(*volume, 0.0f, 1.0f);
    // The read behind property_settable has refused scopes without a direction and, for a channel
    // volume, elements outside 1 to the channel count. That is why neither the dereference nor the
    // element - 1 is checked again.
    const auto index = static_cast<std::size_t>(*direction_of(address.mScope));
    Float32& slot = address.mSelector == kAudioDevicePropertyVolumeScalar
                        ? device.settings.channel_volume[index][address.mElement - 1]
                        : device.settings.main_volume[index];
    if (slot == level) return std::vector<PropertyChange>{};
    slot = level;
    return std::vector<PropertyChange>{changed};
}

}  // namespace core_audio
