// The device's sample path: started clients, the zero time stamps of the device clock, and the
// two IO operations that meet in one ring of interleaved samples. Output written at a sample
// time is read back as input at the same sample time, scaled by the volume and silent when
// muted.
//
// The ring is allocated at the first start and kept until the driver is unloaded, so that a
// cycle that runs while the last client stops never reads freed memory; a first start marks it
// to be zeroed by the next IO operation, so only the IO operations ever touch it. IO with no
// started client is silent.

#include <cmath>
#include <cstdlib>

#include "audio_server_plugin/host_clock.h"
#include "driver_state.hpp"
#include "entry_points.hpp"
#include "sample_vectors.hpp"

using namespace veltrano;

namespace {

// Must stay a power of two: ring_frame wraps by masking with kRingFrames - 1, which works as a
// remainder for powers of two alone.
constexpr UInt32 kRingFrames = 65536;
// Counted in samples, not frames: with two channels, 65536 frames are 131072 Float32 values, or
// 524288 bytes.
constexpr std::size_t kRingSamples = std::size_t{kRingFrames} * kChannelCount;

// Published by StartIO (under the state lock) before the count of clients rises.
std::atomic<Float32*> gRingBuffer{nullptr};
// Raised by StartIO and taken down by the next DoIOOperation that has a ring.
std::atomic<bool> gRingBuffer_ClearPending{false};
// Touched only by the IO operations.
Float64 lastOutputSampleTime = 0.0;
// True while the ring may hold samples written since it was last zeroed by read_input, which lets
// a run of silent reads zero it once.
bool gRingBuffer_Written = false;
// Under the IO lock.
UInt64 gDevice_NumberTimeStamps = 0;
// The host time of sample time 0. Time stamps are counted in whole periods from here.
UInt64 gDevice_AnchorHostTime = 0;

// Holds the IO mutex for the life of the object, so early returns release it too. Copying is
// deleted because a copy would unlock the same mutex twice.
class IOLock {
  public:
    IOLock() { pthread_mutex_lock(&gDevice_IOMutex); }
    ~IOLock() { pthread_mutex_unlock(&gDevice_IOMutex); }
    IOLock(const IOLock&) = delete;
    IOLock& operator=(const IOLock&) = delete;
};

bool is_our_device(AudioServerPlugInDriverRef driver, AudioObjectID device) {
    return is_our_driver(driver) && device == kObjectID_Device;
}

// The ring frame of a sample time: the time truncated to an integer, its low 16 bits.
UInt32 ring_frame(Float64 sample_time) {
    // Written as a negated test so that NaN, which fails every comparison, also lands on frame 0.
    // The bound lies below 2^63, about 9.22e18, which keeps the cast to SInt64 defined.
    if (!(std::fabs(sample_time) < 9.0e18)) return 0;
    // 65537.9 truncates to 65537 and gives frame 1. A time of -1 becomes all ones as unsigned and
    // gives frame 65535, so negative times wrap backwards.
    return static_cast<UInt32>(static_cast<UInt64>(static_cast<SInt64>(sample_time)) &
                               (kRingFrames - 1));
}

void write_mix(const Float32* mix, UInt32 frames, Float64 output_time, Float32* ring) {
    const UInt32 at = ring_frame(output_time);
    // The frames that fit before the end of the ring; the second copy puts the rest at its start.
    // At frame 65000 a cycle of 1024 frames splits into 536 and 488. Without a wrap the second
    // copy has length zero. Frames must not exceed kRingFrames, which DoIOOperation checks first.
    const UInt32 first = std::min(frames, kRingFrames - at);
    copy_samples(mix, ring + std::size_t{at} * kChannelCount, std::size_t{first} * kChannelCount);
    copy_samples(mix + std::size_t{first} * kChannelCount, ring,
                 std::size_t{frames - first} * kChannelCount);
    // The time just past the last frame written, which read_input takes as the limit of what it
    // can read.
    lastOutputSampleTime = output_time + frames;
    gRingBuffer_Written = true;
}

void read_input(Float32* input, UInt32 frames, Float64 input_time, Float32* ring) {
    const std::size_t samples = std::size_t{frames} * kChannelCount;
    // The whole request must end at or before the last output. After 512 frames written at 10000
    // the limit is 10512: a read of 512 at 10000 passes, one at 10001 is silent. A NaN input time
    // fails the test and is silent too.
    if (!gMute_Master_Value.load(std::memory_order_relaxed) &&
        input_time <= lastOutputSampleTime - frames) {
        const UInt32 at = ring_frame(input_time);
        const UInt32 first = std::min(frames, kRingFrames - at);
        copy_samples(ring + std::size_t{at} * kChannelCount, input,
                     std::size_t{first} * kChannelCount);
        copy_samples(ring, input + std::size_t{first} * kChannelCount,
                     std::size_t{frames - first} * kChannelCount);
        // The gain is applied to the caller's copy. The ring keeps the samples as written, so a
        // volume change also affects audio already waiting there.
        scale_samples(input, gVolume_Master_Value.load(std::memory_order_relaxed), samples);
        return;
    }
    clear_samples(input, samples);
    // Muted or ahead of the output, the ring is emptied too, so old samples cannot return when
    // reads resume. write_mix raises the flag again.
    if (gRingBuffer_Written) {
        clear_samples(ring, kRingSamples);
        gRingBuffer_Written = false;
    }
}

}  // namespace

OSStatus VeltranoAudio_StartIO(AudioServerPlugInDriverRef inDriver, AudioObjectID inDeviceObjectID,
                               UInt32) {
    if (!is_our_device(inDriver, inDeviceObjectID)) return kAudioHardwareBadObjectError;
    // Held to the end, so that reading the count, preparing the ring and raising the count are one
    // step against other starts and stops.
    StateLock hold;
    const UInt64 running = gDevice_IOIsRunning.load(std::memory_order_relaxed);
    // One more client would wrap the count to 0 and make a running device look stopped.
    if (running == UINT64_MAX) return kAudioHardwareIllegalOperationError;
    if (running == 0) {
        if (!gRingBuffer.load(std::memory_order_relaxed)) {
            auto* ring = static_cast<Float32*>(std::calloc(kRingSamples, sizeof(Float32)));
            // Leaves with the count still 0, so a later start tries the allocation again.
            if (!ring) return kAudioHardwareUnspecifiedError;
            gRingBuffer.store(ring, std::memory_order_release);
        }
        gRingBuffer_ClearPending.store(true, std::memory_order_release);
        // The IO lock is taken inside the state lock; keep that order wherever both are needed.
        // Resetting the count and anchor together means GetZeroTimeStamp cannot see one without
        // the other.
        IOLock clock;
        gDevice_NumberTimeStamps = 0;
        gDevice_AnchorHostTime = mach_absolute_time();
    }
    // Raised last and with release: an IO operation that loads a nonzero count with acquire also
    // finds the ring and the pending clear.
    gDevice_IOIsRunning.store(running + 1, std::memory_order_release);
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_StopIO(AudioServerPlugInDriverRef inDriver, AudioObjectID inDeviceObjectID,
                              UInt32) {
    if (!is_our_device(inDriver, inDeviceObjectID)) return kAudioHardwareBadObjectError;
    StateLock hold;
    const UInt64 running = gDevice_IOIsRunning.load(std::memory_order_relaxed);
    // Without this an unmatched stop would wrap the count from 0 to its maximum.
    if (running == 0) return kAudioHardwareIllegalOperationError;
    gDevice_IOIsRunning.store(running - 1, std::memory_order_release);
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_GetZeroTimeStamp(AudioServerPlugInDriverRef inDriver,
                                        AudioObjectID inDeviceObjectID, UInt32,
                                        Float64* outSampleTime, UInt64* outHostTime,
                                        UInt64* outSeed) {
    if (!is_our_device(inDriver, inDeviceObjectID)) return kAudioHardwareBadObjectError;
    // Checked before the clock is touched, so a refused call does not move it on.
    if (!outSampleTime || !outHostTime || !outSeed) return kAudioHardwareIllegalOperationError;
    IOLock clock;
    const UInt64 now = mach_absolute_time();
    const Float64 ticks_per_period =
        gDevice_HostTicksPerFrame.load(std::memory_order_relaxed) * kZeroTimeStampPeriod;
    const UInt64 next = gDevice_NumberTimeStamps + 1;
    // Worked out from the anchor instead of from the previous stamp, so the fraction lost in the
    // cast does not add up over the periods.
    const UInt64 next_host_time =
        gDevice_AnchorHostTime + static_cast<UInt64>(static_cast<Float64>(next) * ticks_per_period);
    // Moves on by one period at most per call; a late caller catches up over several calls. With
    // an anchor of 5000, 1000 ticks per period and a count of 2, the next stamp is due at 8000: at
    // 7999 the count stays 2, at 8000 it becomes 3.
    if (next_host_time <= now) gDevice_NumberTimeStamps = next;
    *outSampleTime = static_cast<Float64>(gDevice_NumberTimeStamps * kZeroTimeStampPeriod);
    *outHostTime =
        static_cast<UInt64>(static_cast<Float64>(gDevice_AnchorHostTime) +
                            static_cast<Float64>(gDevice_NumberTimeStamps) * ticks_per_period);
    *outSeed = 1;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_WillDoIOOperation(AudioServerPlugInDriverRef inDriver,
                                         AudioObjectID inDeviceObjectID, UInt32,
                                         UInt32 inOperationID, Boolean* outWillDo,
                                         Boolean* outWillDoInPlace) {
    if (!is_our_device(inDriver, inDeviceObjectID)) return kAudioHardwareBadObjectError;
    // Must name the same two operations that DoIOOperation carries out. Either result pointer may
    // be null.
    if (outWillDo)
        *outWillDo = inOperationID == kAudioServerPlugInIOOperationReadInput ||
                     inOperationID == kAudioServerPlugInIOOperationWriteMix;
    // DoIOOperation works in the main buffer and ignores the secondary one.
    if (outWillDoInPlace) *outWillDoInPlace = true;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_BeginIOOperation(AudioServerPlugInDriverRef inDriver,
                                        AudioObjectID inDeviceObjectID, UInt32, UInt32, UInt32,
                                        const AudioServerPlugInIOCycleInfo*) {
    // There is nothing to prepare per operation, so just the object is checked.
    if (!is_our_device(inDriver, inDeviceObjectID)) return kAudioHardwareBadObjectError;
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_DoIOOperation(AudioServerPlugInDriverRef inDriver,
                                     AudioObjectID inDeviceObjectID, AudioObjectID inStreamObjectID,
                                     UInt32, UInt32 inOperationID, UInt32 inIOBufferFrameSize,
                                     const AudioServerPlugInIOCycleInfo* inIOCycleInfo,
                                     void* ioMainBuffer, void*) {
    // Either stream is accepted with either operation: the operation ID, not the stream, decides
    // the direction.
    if (!is_our_device(inDriver, inDeviceObjectID) ||
        (inStreamObjectID != kObjectID_Stream_Input && inStreamObjectID != kObjectID_Stream_Output))
        return kAudioHardwareBadObjectError;
    const bool reading = inOperationID == kAudioServerPlugInIOOperationReadInput;
    if (!reading && inOperationID != kAudioServerPlugInIOOperationWriteMix)
        return kAudioHardwareNoError;
    if (!ioMainBuffer || !inIOCycleInfo) return kAudioHardwareIllegalOperationError;
    auto* samples = static_cast<Float32*>(ioMainBuffer);
    // Widened before the multiply, so a huge frame count cannot overflow 32 bits.
    const std::size_t count = std::size_t{inIOBufferFrameSize} * kChannelCount;
    // A cycle larger than the ring would overrun it: refused, and its input silent.
    if (inIOBufferFrameSize > kRingFrames) {
        if (reading) clear_samples(samples, count);
        return kAudioHardwareIllegalOperationError;
    }
    Float32* ring = gDevice_IOIsRunning.load(std::memory_order_acquire) > 0
                        ? gRingBuffer.load(std::memory_order_acquire)
                        : nullptr;
    if (!ring) {
        // With no started client a read still fills its buffer, so the host does not receive
        // leftover content; a write is dropped.
        if (reading) clear_samples(samples, count);
        return kAudioHardwareNoError;
    }
    // The exchange lets one operation take the request, and it zeroes the ring before its own read
    // or write. A plain load and store could let two operations both clear, the second wiping
    // fresh output.
    if (gRingBuffer_ClearPending.exchange(false, std::memory_order_acq_rel))
        clear_samples(ring, kRingSamples);
    // Reads go by the cycle's input time and writes by its output time; ring_frame maps both to
    // the same place for the same sample time.
    if (reading)
        read_input(samples, inIOBufferFrameSize, inIOCycleInfo->mInputTime.mSampleTime, ring);
    else
        write_mix(samples, inIOBufferFrameSize, inIOCycleInfo->mOutputTime.mSampleTime, ring);
    return kAudioHardwareNoError;
}

OSStatus VeltranoAudio_EndIOOperation(AudioServerPlugInDriverRef inDriver,
                                      AudioObjectID inDeviceObjectID, UInt32, UInt32, UInt32,
                                      const AudioServerPlugInIOCycleInfo*) {
    // Nothing is left open by DoIOOperation, so there is nothing to finish.
    if (!is_our_device(inDriver, inDeviceObjectID)) return kAudioHardwareBadObjectError;
    return kAudioHardwareNoError;
}
