// The device object (3): identity, streams and controls by scope, the icon from the bundle, the
// clock, the nominal rate and its change through the host, and the stereo layout.

#include <cstddef>

#include "driver_state.hpp"
#include "host_notices.hpp"
#include "object_properties.hpp"
#include "property_answers.hpp"

namespace veltrano {
namespace {

// Selector, size in bytes, settable, and a fourth flag set on the last six rows. The nominal rate
// is the one settable row, matching set. Rows marked kVariableSize get their size from
// variable_size. The data function does not look at the scope for the flagged rows; it gives one
// answer for every scope.
const PropertyRow kRows[] = {
    {kAudioObjectPropertyBaseClass, 4, false},
    {kAudioObjectPropertyClass, 4, false},
    {kAudioObjectPropertyOwner, 4, false},
    {kAudioObjectPropertyName, 8, false},
    {kAudioObjectPropertyManufacturer, 8, false},
    {kAudioObjectPropertyOwnedObjects, kVariableSize, false},
    {kAudioDevicePropertyDeviceUID, 8, false},
    {kAudioDevicePropertyModelUID, 8, false},
    {kAudioDevicePropertyTransportType, 4, false},
    {kAudioDevicePropertyRelatedDevices, 4, false},
    {kAudioDevicePropertyClockDomain, 4, false},
    {kAudioDevicePropertyDeviceIsAlive, 4, false},
    {kAudioDevicePropertyDeviceIsRunning, 4, false},
    {kAudioDevicePropertyIsHidden, 4, false},
    {kAudioDevicePropertyIcon, 8, false},
    {kAudioObjectPropertyControlList, 24, false},
    {kAudioDevicePropertyNominalSampleRate, 8, true},
    {kAudioDevicePropertyAvailableNominalSampleRates, 96, false},
    {kAudioDevicePropertyZeroTimeStampPeriod, 4, false},
    {kAudioDevicePropertyStreams, kVariableSize, false},
    {kAudioDevicePropertyPreferredChannelsForStereo, 8, false, true},
    {kAudioDevicePropertyDeviceCanBeDefaultDevice, 4, false, true},
    {kAudioDevicePropertyDeviceCanBeDefaultSystemDevice, 4, false, true},
    {kAudioDevicePropertyLatency, 4, false, true},
    {kAudioDevicePropertySafetyOffset, 4, false, true},
    {kAudioDevicePropertyPreferredChannelLayout, 52, false, true},
};

// The device's manufacturer: the maker's name.
constexpr const char* kManufacturer = "Veltrano";

// The four cases that the size and the lists of objects depend on. Other stands for a scope that
// is none of the known ones; it yields empty lists.
enum class Scope { Global, Input, Output, Other };

// The global scope and the wildcard answer for the whole device.
Scope scope_of(const Question& question) {
    switch (question.address.mScope) {
        case kAudioObjectPropertyScopeGlobal:
        case kAudioObjectPropertyScopeWildcard:
            return Scope::Global;
        case kAudioObjectPropertyScopeInput:
            return Scope::Input;
        case kAudioObjectPropertyScopeOutput:
            return Scope::Output;
        default:
            return Scope::Other;
    }
}

// Two rows are marked kVariableSize, the owned objects and the streams, so what is not the first
// is taken to be the second. Another such row would need its own branch here.
UInt32 variable_size(const Question& question) {
    const Scope scope = scope_of(question);
    if (question.address.mSelector == kAudioObjectPropertyOwnedObjects)
        return scope == Scope::Global ? 32 : scope == Scope::Other ? 0 : 16;
    // At 4 bytes an ID, both streams take 8, one side's stream takes 4 and an unknown scope has
    // none. Keep this in step with the stream lists in data.
    return scope == Scope::Global ? 8 : scope == Scope::Other ? 0 : 4;
}

// Copies the rate under the state lock and lets go before returning. The caller gets a snapshot
// that may be out of date by the time it is used, and must not hold the state lock itself.
Float64 sample_rate() {
    StateLock hold;
    return gDevice_SampleRate;
}

// A string made for the caller, who releases it; '!siz' before anything is made.
template <class Make>
OSStatus answer_new_string(Make make, UInt32 room, UInt32* size, void* out) {
    // make() creates an object that someone has to release. Testing the room first means a refused
    // call creates none, where a refusal afterwards would leak the string.
    if (room < sizeof(CFStringRef)) return kAudioHardwareBadPropertySizeError;
    return answer_value<CFStringRef>(make(), room, size, out);
}

OSStatus answer_icon(UInt32 room, UInt32* size, void* out) {
    // Tested before the URL is made, for the same reason as in answer_new_string.
    if (room < sizeof(CFURLRef)) return kAudioHardwareBadPropertySizeError;
    // A Get function: the bundle is borrowed and is not released here. It is null when no bundle
    // with this identifier is known to the process.
    CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFStringMakeConstant(kBundleIdentifier));
    if (!bundle) return kAudioHardwareUnspecifiedError;
    // A Copy function: the URL comes with a reference of its own, which passes to the caller along
    // with the answer. A bundle lacking the icon gives null and an error, not an empty answer.
    CFURLRef icon = CFBundleCopyResourceURL(bundle, CFSTR("VeltranoAudio"), CFSTR("icns"), nullptr);
    if (!icon) return kAudioHardwareUnspecifiedError;
    return answer_value(icon, room, size, out);
}

OSStatus answer_layout(UInt32 room, UInt32* size, void* out) {
    // Measured from the offset of the descriptions because AudioChannelLayout already declares one
    // of them. The 12 bytes of head plus 2 times 20 bytes make 52; starting from sizeof would
    // count a description too many.
    constexpr UInt32 kLayoutSize = offsetof(AudioChannelLayout, mChannelDescriptions) +
                                   kChannelCount * sizeof(AudioChannelDescription);
    // Ties the computed size to the 52 written in kRows. A change in the channel count stops the
    // build here until both agree.
    static_assert(kLayoutSize == 52);
    if (room < kLayoutSize) return kAudioHardwareBadPropertySizeError;
    // The tag says that the descriptions carry the layout, so the bitmap stays 0 and the count
    // gives their number.
    const AudioChannelLayout head{
        kAudioChannelLayoutTag_UseChannelDescriptions, 0, kChannelCount, {}};
    // Copies the head alone, since the structure's own single description would otherwise be
    // written as well.
    std::memcpy(out, &head, offsetof(AudioChannelLayout, mChannelDescriptions));
    // In the order of the interleaved samples, left then right, which agrees with the stereo pair
    // 1 and 2 that data reports.
    const AudioChannelDescription channels[kChannelCount] = {
        {kAudioChannelLabel_Left, 0, {0, 0, 0}}, {kAudioChannelLabel_Right, 0, {0, 0, 0}}};
    std::memcpy(static_cast<char*>(out) + offsetof(AudioChannelLayout, mChannelDescriptions),
                channels, sizeof channels);
    *size = kLayoutSize;
    return kAudioHardwareNoError;
}

// Answers by selector. The answer helpers are given the room and the size pointer and produce the
// status; the stereo pair, copied by hand, does its own room check and sets the size itself.
OSStatus data(const Question& question, UInt32 room, UInt32* size, void* out) {
    switch (question.address.mSelector) {
        case kAudioObjectPropertyBaseClass:
            return answer_value<AudioClassID>(kAudioObjectClassID, room, size, out);
        case kAudioObjectPropertyClass:
            return answer_value<AudioClassID>(kAudioDeviceClassID, room, size, out);
        case kAudioObjectPropertyOwner:
            return answer_value<AudioObjectID>(kObjectID_PlugIn, room, size, out);
        case kAudioObjectPropertyName:
            return answer_new_string(
                [] {
                    return CFStringCreateWithCString(nullptr, "Veltrano", kCFStringEncodingUTF8);
                },
                room, size, out);
        case kAudioObjectPropertyManufacturer:
            // A constant string, not made for each call, so there is nothing to leak and no need
            // for answer_new_string.
            return answer_value(CFStringMakeConstant(kManufacturer), room, size, out);
        case kAudioObjectPropertyOwnedObjects:
            // The global list is the input side followed by the output side, and each side is its
            // stream, volume and mute. A new object has to be added to the global list and to its
            // side.
            switch (scope_of(question)) {
                case Scope::Global:
                    return answer_ids(
                        {kObjectID_Stream_Input, kObjectID_Volume_Input_Master,
                         kObjectID_Mute_Input_Master, kObjectID_Stream_Output,
                         kObjectID_Volume_Output_Master, kObjectID_Mute_Output_Master},
                        room, size, out);
                case Scope::Input:
                    return answer_ids({kObjectID_Stream_Input, kObjectID_Volume_Input_Master,
                                       kObjectID_Mute_Input_Master},
                                      room, size, out);
                case Scope::Output:
                    return answer_ids({kObjectID_Stream_Output, kObjectID_Volume_Output_Master,
                                       kObjectID_Mute_Output_Master},
                                      room, size, out);
                default:
                    // An unknown scope gets an empty list instead of an unknown property error.
                    return answer_ids({}, room, size, out);
            }
        case kAudioDevicePropertyDeviceUID:
            return answer_new_string(
                [] {
                    // The format receives the channel count as its argument, and so does the one
                    // for the model.
                    return CFStringCreateWithFormat(
                        nullptr, nullptr, CFStringMakeConstant(kDeviceUIDFormat), kChannelCount);
                },
                room, size, out);
        case kAudioDevicePropertyModelUID:
            return answer_new_string(
                [] {
                    return CFStringCreateWithFormat(nullptr, nullptr,
                                                    CFStringMakeConstant(kDeviceModelUIDFormat),
                                                    kChannelCount);
                },
                room, size, out);
        case kAudioDevicePropertyTransportType:
            // Virtual, as no hardware stands behind the device: its input is what was written to
            // its output.
            return answer_value<UInt32>(kAudioDeviceTransportTypeVirtual, room, size, out);
        case kAudioDevicePropertyRelatedDevices:
            // The device is related to itself alone.
            return answer_ids({kObjectID_Device}, room, size, out);
        case kAudioDevicePropertyClockDomain:
        case kAudioDevicePropertyIsHidden:
        case kAudioDevicePropertyLatency:
        case kAudioDevicePropertySafetyOffset:
            // These share the answer 0: no clock domain is given, the device is not hidden, and it
            // reports no latency or safety offset of its own.
            return answer_value<UInt32>(0, room, size, out);
        case kAudioDevicePropertyDeviceIsAlive:
        case kAudioDevicePropertyDeviceCanBeDefaultDevice:
        case kAudioDevicePropertyDeviceCanBeDefaultSystemDevice:
            return answer_value<UInt32>(1, room, size, out);
        case kAudioDevicePropertyDeviceIsRunning:
            // Running means at least one started client, from the count that StartIO and StopIO
            // keep. With two clients, one stop still leaves 1 here. Relaxed is enough, since no
            // other data is read on the strength of it.
            return answer_value<UInt32>(
                gDevice_IOIsRunning.load(std::memory_order_relaxed) > 0 ? 1 : 0, room, size, out);
        case kAudioDevicePropertyIcon:
            return answer_icon(room, size, out);
        case kAudioObjectPropertyControlList:
            // The same four controls whatever the scope, unlike the owned objects.
            return answer_ids({kObjectID_Volume_Input_Master, kObjectID_Mute_Input_Master,
                               kObjectID_Volume_Output_Master, kObjectID_Mute_Output_Master},
                              room, size, out);
        case kAudioDevicePropertyNominalSampleRate:
            return answer_value<Float64>(sample_rate(), room, size, out);
        case kAudioDevicePropertyAvailableNominalSampleRates:
            return answer_value(AudioValueRange{kInitialSampleRate, kInitialSampleRate}, room, size,
                                out);
        case kAudioDevicePropertyZeroTimeStampPeriod:
            // The same constant by which GetZeroTimeStamp spaces its stamps; the host relies on
            // the two being equal.
            return answer_value<UInt32>(kZeroTimeStampPeriod, room, size, out);
        case kAudioDevicePropertyStreams:
            switch (scope_of(question)) {
                case Scope::Global:
                    return answer_ids({kObjectID_Stream_Input, kObjectID_Stream_Output}, room, size,
                                      out);
                case Scope::Input:
                    return answer_ids({kObjectID_Stream_Input}, room, size, out);
                case Scope::Output:
                    return answer_ids({kObjectID_Stream_Output}, room, size, out);
                default:
                    return answer_ids({}, room, size, out);
            }
        case kAudioDevicePropertyPreferredChannelsForStereo: {
            // Channel numbers start at 1 for the whole device, so these are the first and second
            // channels, not indexes into a buffer.
            const UInt32 channels[2] = {1, 2};
            if (room < sizeof channels) return kAudioHardwareBadPropertySizeError;
            std::memcpy(out, channels, sizeof channels);
            *size = sizeof channels;
            return kAudioHardwareNoError;
        }
        case kAudioDevicePropertyPreferredChannelLayout:
            return answer_layout(room, size, out);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

OSStatus set(const Question& question, UInt32 size, const void* value) {
    // The one settable selector, as in kRows.
    if (question.address.mSelector != kAudioDevicePropertyNominalSampleRate)
        return kAudioHardwareUnknownPropertyError;
    Float64 rate = 0;
    if (OSStatus status = read_set_value(size, value, rate)) return status;
    // Refused before anything is queued, so the host is not asked for a rate the device cannot run
    // at.
    if (!is_supported_rate(rate)) return kAudioHardwareIllegalOperationError;
    // The rate is not stored here: a success means that the request was queued, and a read
    // straight afterwards may still give the old rate. Asking for the current rate succeeds
    // without a request. sample_rate has released the state lock before the request is queued.
    if (rate != sample_rate()) queue_rate_change_request(rate);
    return kAudioHardwareNoError;
}

}  // namespace

// Unlike the control tables, this one supplies variable_size, which its two kVariableSize rows
// need.
const ObjectProperties kDeviceProperties = {kRows, variable_size, data, set};

}  // namespace veltrano
