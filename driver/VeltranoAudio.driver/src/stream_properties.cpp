// The two stream objects (4 input, 7 output): direction, terminal, activity and the one stream
// format, whose rate changes through the host like the device's nominal rate.

#include "driver_state.hpp"
#include "host_notices.hpp"
#include "object_properties.hpp"
#include "property_answers.hpp"

namespace veltrano {
namespace {

// The rows marked true are the selectors that set() takes, so the two must change together. 40 is
// the size in bytes of an AudioStreamBasicDescription.
const PropertyRow kRows[] = {
    {kAudioObjectPropertyBaseClass, 4, false},
    {kAudioObjectPropertyClass, 4, false},
    {kAudioObjectPropertyOwner, 4, false},
    {kAudioObjectPropertyOwnedObjects, 0, false},
    {kAudioStreamPropertyIsActive, 4, true},
    {kAudioStreamPropertyDirection, 4, false},
    {kAudioStreamPropertyTerminalType, 4, false},
    {kAudioStreamPropertyStartingChannel, 4, false},
    {kAudioStreamPropertyLatency, 4, false},
    {kAudioStreamPropertyVirtualFormat, 40, true},
    {kAudioStreamPropertyPhysicalFormat, 40, true},
    {kAudioStreamPropertyAvailableVirtualFormats, 672, false},
    {kAudioStreamPropertyAvailablePhysicalFormats, 672, false},
};

// Tests for the input stream alone, so any other id gets the output's flag. The result is a
// reference to shared state: hold StateLock for as long as it is used.
bool& active_flag(AudioObjectID stream) {
    return stream == kObjectID_Stream_Input ? gStream_Input_IsActive : gStream_Output_IsActive;
}

OSStatus data(const Question& question, UInt32 room, UInt32* size, void* out) {
    const bool input = question.object == kObjectID_Stream_Input;
    switch (question.address.mSelector) {
        case kAudioObjectPropertyBaseClass:
            return answer_value<AudioClassID>(kAudioObjectClassID, room, size, out);
        case kAudioObjectPropertyClass:
            return answer_value<AudioClassID>(kAudioStreamClassID, room, size, out);
        case kAudioObjectPropertyOwner:
            return answer_value<AudioObjectID>(kObjectID_Device, room, size, out);
        case kAudioObjectPropertyOwnedObjects:
            return answer_ids({}, room, size, out);
        case kAudioStreamPropertyIsActive: {
            // Held until the answer is made, so the flag is read while no other holder of the lock
            // can change it.
            StateLock hold;
            return answer_value<UInt32>(active_flag(question.object) ? 1 : 0, room, size, out);
        }
        case kAudioStreamPropertyDirection:
            return answer_value<UInt32>(input ? 1 : 0, room, size, out);
        case kAudioStreamPropertyTerminalType:
            return answer_value<UInt32>(
                input ? kAudioStreamTerminalTypeMicrophone : kAudioStreamTerminalTypeSpeaker, room,
                size, out);
        case kAudioStreamPropertyStartingChannel:
            // Channels count from 1 and input and output are numbered apart, so both streams start
            // at 1.
            return answer_value<UInt32>(1, room, size, out);
        case kAudioStreamPropertyLatency:
            return answer_value<UInt32>(0, room, size, out);
        case kAudioStreamPropertyVirtualFormat:
        case kAudioStreamPropertyPhysicalFormat: {
            // The format is built from the device's current rate at each question, so both format
            // properties follow a rate change with no stored copy to update.
            StateLock hold;
            return answer_value(stream_format(gDevice_SampleRate), room, size, out);
        }
        case kAudioStreamPropertyAvailableVirtualFormats:
        case kAudioStreamPropertyAvailablePhysicalFormats:
            return answer_value(
                AudioStreamRangedDescription{stream_format(kInitialSampleRate),
                                             {kInitialSampleRate, kInitialSampleRate}},
                room, size, out);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

OSStatus set_active(AudioObjectID stream, UInt32 size, const void* value) {
    UInt32 flag = 0;
    // A value that cannot be read ends here, before the lock and before any change.
    if (OSStatus status = read_set_value(size, value, flag)) return status;
    bool changed = false;
    {
        // Comparing and storing under one lock lets just one of two equal sets see the change. The
        // block ends before notify, so this function does not hold the lock while the notice goes
        // out.
        StateLock hold;
        // Any nonzero flag counts as active: setting 7 on a stream that is already active changes
        // nothing and sends no notice.
        changed = active_flag(stream) != (flag != 0);
        active_flag(stream) = flag != 0;
    }
    if (changed) notify(stream, {kAudioStreamPropertyIsActive});
    return kAudioHardwareNoError;
}

OSStatus set_format(UInt32 size, const void* value) {
    AudioStreamBasicDescription format{};
    if (OSStatus status = read_set_value(size, value, format)) return status;
    // Our own format at the asked rate is the yardstick, so the rate drops out of the comparison
    // and each layout field has to match. mReserved is not compared.
    const AudioStreamBasicDescription ours = stream_format(format.mSampleRate);
    if (format.mFormatID != ours.mFormatID || format.mFormatFlags != ours.mFormatFlags ||
        format.mBytesPerPacket != ours.mBytesPerPacket ||
        format.mFramesPerPacket != ours.mFramesPerPacket ||
        format.mBytesPerFrame != ours.mBytesPerFrame ||
        format.mChannelsPerFrame != ours.mChannelsPerFrame ||
        format.mBitsPerChannel != ours.mBitsPerChannel)
        return kAudioDeviceUnsupportedFormatError;
    // Tested after the layout, so a foreign layout gets the format error even when its rate is
    // unsupported too.
    if (!is_supported_rate(format.mSampleRate)) return kAudioHardwareIllegalOperationError;
    Float64 current = 0;
    {
        // Copies the rate out, so this lock is released before a change is queued.
        StateLock hold;
        current = gDevice_SampleRate;
    }
    // This function stores no rate itself, it passes the wish on as a request, so success does not
    // mean that the new rate is already in force. Asking for the current rate queues nothing and
    // still succeeds.
    if (format.mSampleRate != current) queue_rate_change_request(format.mSampleRate);
    return kAudioHardwareNoError;
}

OSStatus set(const Question& question, UInt32 size, const void* value) {
    switch (question.address.mSelector) {
        case kAudioStreamPropertyIsActive:
            return set_active(question.object, size, value);
        case kAudioStreamPropertyVirtualFormat:
        case kAudioStreamPropertyPhysicalFormat:
            return set_format(size, value);
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

}  // namespace

// The functions above have internal linkage, so other sources reach them through this table.
const ObjectProperties kStreamProperties = {kRows, nullptr, data, set};

}  // namespace veltrano
