#pragma once
// The play-through engine: records one device and plays it on another in real time. An AUHAL
// unit bound to the input device stores each captured slice in the ring buffer at its input
// sample time; a graph of a Varispeed unit feeding the default-output unit bound to the output
// device pulls through the output callback, which fetches at the output sample time minus
// `inToOutSampleOffset` and sets the Varispeed playback rate to the ratio of the two devices'
// rate scalars, so the drift between their clocks is absorbed. The callbacks run on the two
// devices' IO threads and meet only in the ring buffer and the two first-time atomics.
//
// Construction builds everything without starting it and ends the process when a set-up step
// fails: with status 1, or -1 when there is no HAL output unit.

#include <memory>
#include <optional>

#include "audio_relay/atomic.hpp"
#include "audio_relay/audio_device.hpp"
#include "audio_relay/buffer_manager.hpp"
#include "audio_relay/ca_ring_buffer.hpp"
#include "audio_relay/dc_rejection_filter.hpp"
#include "core_audio/audio_toolbox.h"

namespace audio_relay {

class CAPlayThrough {
  public:
    static constexpr UInt32 kMaxFramesPerSlice = 4096;
    static constexpr UInt32 kRingBufferSlices = 20;
    static constexpr Float64 kNotSeen = -1.0;

    // init(input:output:); identifier 0 stands for the system's default device.
    CAPlayThrough(AudioObjectID input, AudioObjectID output);
    // cleanup: stops both sides (the units and the graph stay as they are).
    ~CAPlayThrough();
    CAPlayThrough(const CAPlayThrough&) = delete;
    CAPlayThrough& operator=(const CAPlayThrough&) = delete;

    // 0 when already in that state; else the first failing status.
    OSStatus start();
    OSStatus stop();
    bool isRunning();
    void cleanup();
    void computeThruOffset();

    OSStatus setupAUHAL(AudioObjectID input);
    OSStatus setupGraph(AudioObjectID output);
    OSStatus makeGraph();
    OSStatus setupBuffers();
    OSStatus setupBufferSizeFrames(UInt32& bufferSizeFrames, UInt32& bufferSizeBytes);
    OSStatus setupAsbd(AudioStreamBasicDescription& asbdDev1In, AudioStreamBasicDescription& asbd,
                       AudioStreamBasicDescription& asbdDev2Out);
    OSStatus getMaxFramePerSlice(UInt32& maxFramesPerSlice);
    OSStatus setupAudioFormats(AudioStreamBasicDescription& asbd);
    OSStatus getRate(const AudioDevice& device, Float64& rate);
    OSStatus setInputDeviceAsCurrent(AudioObjectID input);
    OSStatus setOutputDeviceAsCurrent(AudioObjectID output);
    OSStatus enableIO();
    OSStatus callbackSetup();

    // The AUHAL's input callback and the Varispeed unit's render callback; the reference is the
    // engine.
    static OSStatus inputProc(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                              const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                              UInt32 inNumberFrames, AudioBufferList* ioData);
    static OSStatus outputProc(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                               const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                               UInt32 inNumberFrames, AudioBufferList* ioData);

    AudioUnit inputUnit = nullptr;
    // One buffer per channel; the AUHAL's render lends the sample memory.
    AudioBufferList* inputBuffer = nullptr;
    std::optional<AudioDevice> inputDevice;
    std::optional<AudioDevice> outputDevice;
    CARingBuffer buffer;
    std::optional<BufferManager> bufferManager;
    std::optional<DCRejectionFilter> dcRejectionFilter;
    AUGraph graph = nullptr;
    AUNode varispeedNode = 0;
    AudioUnit varispeedUnit = nullptr;
    AUNode outputNode = 0;
    AudioUnit outputUnit = nullptr;
    Atomic<Float64> firstInputTime{kNotSeen};
    Atomic<Float64> firstOutputTime{kNotSeen};
    // Written at construction and by the output callback, read only by it.
    Float64 inToOutSampleOffset = 0;
};

}  // namespace audio_relay
