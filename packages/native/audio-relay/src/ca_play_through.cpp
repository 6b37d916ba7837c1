/*
 * Carries sound from an input device to an output device through a ring buffer. The input unit
 * calls inputProc, which renders a slice and stores it in the ring; the graph's output node pulls
 * a varispeed node, which pulls outputProc, which fetches from the ring at an earlier sample time.
 * The varispeed converts between the two sample rates and follows the drift of the two device
 * clocks. The callbacks share the ring, the first-seen input and output times and the sample
 * offset between the devices. The constructor must set up the input unit, the graph and the
 * buffers in that order, because each step reads what the earlier ones made.
 */
#include "audio_relay/ca_play_through.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "audio_relay/buffer_lists.hpp"
#include "audio_relay/check_err.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"

namespace audio_relay {

namespace {

constexpr const char* kInit = "init(input:output:)";

[[noreturn]] void endProcess(int status) {
    tool_base::CLI::exitProcess(status);
    // exitProcess returns only while an exit is already in progress; that exit's status stands.
    std::_Exit(status);
}

// The shortest text that reads back as `value`, a whole number with ".0" (1029 as "1029.0").
std::string shortestDecimal(Float64 value) {
    std::string text = fmt::format("{}", value);
    // The `e` test leaves an exponent form alone, and the `n` test does the same for "nan" and
    // "inf".
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// The size passed on is that of T, so the caller has to name the property's exact type, as in
// UInt32{1} for a flag.
template <class T>
OSStatus setUnitProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                         AudioUnitElement element, const T& value) {
    return AudioUnitSetProperty(unit, id, scope, element, &value, sizeof value);
}

// `value` is both the destination and the source of the size, so its type must match the
// property's.
template <class T>
OSStatus getUnitProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                         AudioUnitElement element, T& value) {
    UInt32 size = sizeof value;
    return AudioUnitGetProperty(unit, id, scope, element, &value, &size);
}

// `device` is overwritten with the system's default for `selector`; the callers come here when
// they were given id 0.
OSStatus defaultDevice(AudioObjectPropertySelector selector, AudioObjectID& device) {
    const AudioObjectPropertyAddress address{selector, kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    UInt32 size = sizeof device;
    return AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size,
                                      &device);
}

const AudioComponentDescription kHalOutput{kAudioUnitType_Output, kAudioUnitSubType_HALOutput,
                                           kAudioUnitManufacturer_Apple, 0, 0};
const AudioComponentDescription kVarispeed{kAudioUnitType_FormatConverter,
                                           kAudioUnitSubType_Varispeed,
                                           kAudioUnitManufacturer_Apple, 0, 0};
const AudioComponentDescription kDefaultOutput{
    kAudioUnitType_Output, kAudioUnitSubType_DefaultOutput, kAudioUnitManufacturer_Apple, 0, 0};

}  // namespace

// Any failed step ends the process, so a constructed object has both units, both devices and the
// ring in place. The nodes are connected after setupBuffers because the formats on both sides of
// the varispeed are set there, and the graph is initialized once it is fully wired. The offset
// comes last, as it adds up values of both devices.
CAPlayThrough::CAPlayThrough(AudioObjectID input, AudioObjectID output) {
    if (checkErr(setupAUHAL(input))) {
        tool_base::logger().error(kInit, fmt::format("setupAUHAL input {} fail", input));
        endProcess(1);
    }
    if (checkErr(setupGraph(output))) {
        tool_base::logger().error(kInit, fmt::format("setupGraph output {} fail", output));
        endProcess(1);
    }
    if (checkErr(setupBuffers())) {
        tool_base::logger().error(kInit, "setupBuffers fail");
        endProcess(1);
    }
    if (checkErr(AUGraphConnectNodeInput(graph, varispeedNode, 0, outputNode, 0))) endProcess(1);
    if (checkErr(AUGraphInitialize(graph))) endProcess(1);
    computeThruOffset();
}

CAPlayThrough::~CAPlayThrough() { cleanup(); }

void CAPlayThrough::cleanup() {
    // Stopped before the list is freed, because inputProc renders into it. Clearing the pointer
    // lets a second call pass without freeing again.
    stop();
    if (inputBuffer) {
        std::free(inputBuffer);
        inputBuffer = nullptr;
    }
}

// Builds the capture side: a HAL output unit turned round to record from `input`. The device is
// chosen after enableIO, since such a unit starts with output enabled and input disabled and has
// to be switched to input before it takes a recording device.
OSStatus CAPlayThrough::setupAUHAL(AudioObjectID input) {
    AudioComponent component = AudioComponentFindNext(nullptr, &kHalOutput);
    if (!component) endProcess(-1);
    if (auto s = checkErr(AudioComponentInstanceNew(component, &inputUnit))) return *s;
    if (auto s = checkErr(AudioUnitInitialize(inputUnit))) return *s;
    if (auto s = checkErr(enableIO())) return *s;
    if (auto s = checkErr(setInputDeviceAsCurrent(input))) return *s;
    if (auto s = checkErr(callbackSetup())) return *s;
    if (auto s = checkErr(AudioUnitInitialize(inputUnit))) return *s;
    return 0;
}

// On a HAL unit element 1 is the input side and element 0 the output side. Input is switched on
// and output off, so this unit does nothing but capture; playback belongs to the graph.
OSStatus CAPlayThrough::enableIO() {
    if (auto s = checkErr(setUnitProperty(inputUnit, kAudioOutputUnitProperty_EnableIO,
                                          kAudioUnitScope_Input, 1, UInt32{1})))
        return *s;
    if (auto s = checkErr(setUnitProperty(inputUnit, kAudioOutputUnitProperty_EnableIO,
                                          kAudioUnitScope_Output, 0, UInt32{0})))
        return *s;
    return 0;
}

OSStatus CAPlayThrough::setInputDeviceAsCurrent(AudioObjectID input) {
    // Id 0 asks for the system's default input, and `input` is replaced by the id found.
    if (input == 0)
        if (auto s = checkErr(defaultDevice(kAudioHardwarePropertyDefaultInputDevice, input)))
            return *s;
    // Constructing the AudioDevice also reads the safety offset and buffer size that
    // computeThruOffset adds up later.
    inputDevice.emplace(input, true);
    if (auto s = checkErr(setUnitProperty(inputUnit, kAudioOutputUnitProperty_CurrentDevice,
                                          kAudioUnitScope_Global, 0, inputDevice->identifier)))
        return *s;
    return 0;
}

OSStatus CAPlayThrough::callbackSetup() {
    // The unit keeps the raw `this`, so the object must stay at its address for as long as the
    // unit can call back.
    const AURenderCallbackStruct input{&CAPlayThrough::inputProc, this};
    if (auto s = checkErr(setUnitProperty(inputUnit, kAudioOutputUnitProperty_SetInputCallback,
                                          kAudioUnitScope_Global, 0, input)))
        return *s;
    return 0;
}

// Builds the playback side. Samples are pulled: the output node asks the varispeed, and the
// varispeed asks outputProc for its input.
OSStatus CAPlayThrough::setupGraph(AudioObjectID output) {
    if (auto s = checkErr(NewAUGraph(&graph))) return *s;
    // Opened before nodes are added: a node added to an open graph gets its audio unit at once,
    // and makeGraph needs the units straight away.
    if (auto s = checkErr(AUGraphOpen(graph))) return *s;
    if (auto s = checkErr(makeGraph())) return *s;
    if (auto s = checkErr(setOutputDeviceAsCurrent(output))) return *s;
    // With 0 the output unit passes on the device's own running sample times instead of counting
    // from zero at each start. outputProc therefore takes the first time it sees as its reference.
    if (auto s =
            checkErr(setUnitProperty(outputUnit, kAudioOutputUnitProperty_StartTimestampsAtZero,
                                     kAudioUnitScope_Global, 0, UInt32{0})))
        return *s;
    const AURenderCallbackStruct render{&CAPlayThrough::outputProc, this};
    if (auto s = checkErr(setUnitProperty(varispeedUnit, kAudioUnitProperty_SetRenderCallback,
                                          kAudioUnitScope_Input, 0, render)))
        return *s;
    return 0;
}

// Adds the two nodes and fetches their units, but leaves them unconnected; the constructor joins
// them once the formats are set.
OSStatus CAPlayThrough::makeGraph() {
    if (auto s = checkErr(AUGraphAddNode(graph, &kVarispeed, &varispeedNode))) return *s;
    if (auto s = checkErr(AUGraphAddNode(graph, &kDefaultOutput, &outputNode))) return *s;
    if (auto s = checkErr(AUGraphNodeInfo(graph, varispeedNode, nullptr, &varispeedUnit)))
        return *s;
    if (auto s = checkErr(AUGraphNodeInfo(graph, outputNode, nullptr, &outputUnit))) return *s;
    return 0;
}

OSStatus CAPlayThrough::setOutputDeviceAsCurrent(AudioObjectID output) {
    // As on the input side, id 0 is replaced by the system's default output.
    if (output == 0)
        if (auto s = checkErr(defaultDevice(kAudioHardwarePropertyDefaultOutputDevice, output)))
            return *s;
    // This snapshot supplies the output half of the thru offset, and its id is the one outputProc
    // asks for the clock.
    outputDevice.emplace(output, false);
    return setUnitProperty(outputUnit, kAudioOutputUnitProperty_CurrentDevice,
                           kAudioUnitScope_Global, 0, outputDevice->identifier);
}

OSStatus CAPlayThrough::setupBufferSizeFrames(UInt32& bufferSizeFrames, UInt32& bufferSizeBytes) {
    const OSStatus status = getUnitProperty(inputUnit, kAudioDevicePropertyBufferFrameSize,
                                            kAudioUnitScope_Global, 0, bufferSizeFrames);
    // Bytes for one channel of Float32 samples: 512 frames give 2048.
    bufferSizeBytes = bufferSizeFrames * static_cast<UInt32>(sizeof(Float32));
    return status;
}

// Reads three formats: what the input device delivers, what the input unit hands to this code, and
// what the output unit sends to its device. The middle one is the base that setupBuffers adapts.
OSStatus CAPlayThrough::setupAsbd(AudioStreamBasicDescription& asbdDev1In,
                                  AudioStreamBasicDescription& asbd,
                                  AudioStreamBasicDescription& asbdDev2Out) {
    if (OSStatus s = getUnitProperty(inputUnit, kAudioUnitProperty_StreamFormat,
                                     kAudioUnitScope_Input, 1, asbdDev1In))
        return s;
    if (OSStatus s = getUnitProperty(inputUnit, kAudioUnitProperty_StreamFormat,
                                     kAudioUnitScope_Output, 1, asbd))
        return s;
    return getUnitProperty(outputUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                           asbdDev2Out);
}

// Asks the device itself for its nominal rate, not the unit, whose stream format may still carry
// another one.
OSStatus CAPlayThrough::getRate(const AudioDevice& device, Float64& rate) {
    const AudioObjectPropertyAddress address{kAudioDevicePropertyNominalSampleRate,
                                             kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    UInt32 size = sizeof rate;
    return AudioObjectGetPropertyData(device.identifier, &address, 0, nullptr, &size, &rate);
}

// The limit is set and then read back, so the caller works with the value the unit really holds.
OSStatus CAPlayThrough::getMaxFramePerSlice(UInt32& maxFramesPerSlice) {
    if (OSStatus s = setUnitProperty(inputUnit, kAudioUnitProperty_MaximumFramesPerSlice,
                                     kAudioUnitScope_Global, 0, kMaxFramesPerSlice))
        return s;
    return getUnitProperty(inputUnit, kAudioUnitProperty_MaximumFramesPerSlice,
                           kAudioUnitScope_Global, 0, maxFramesPerSlice);
}

// Fits one stream format to both devices, then allocates the list that inputProc renders into and
// the ring. It needs inputDevice, outputDevice and all three units, so it runs after setupAUHAL
// and setupGraph.
OSStatus CAPlayThrough::setupBuffers() {
    UInt32 bufferSizeFrames = 0, bufferSizeBytes = 0;
    if (auto s = checkErr(setupBufferSizeFrames(bufferSizeFrames, bufferSizeBytes))) return *s;
    AudioStreamBasicDescription asbdDev1In{}, asbd{}, asbdDev2Out{};
    if (auto s = checkErr(setupAsbd(asbdDev1In, asbd, asbdDev2Out))) return *s;
    // The smaller channel count is used, so both ends can carry it: a 2-channel input with a
    // 1-channel output gives 1.
    asbd.mChannelsPerFrame = std::min(asbdDev1In.mChannelsPerFrame, asbdDev2Out.mChannelsPerFrame);
    Float64 rate = 0;
    if (auto s = checkErr(getRate(*inputDevice, rate))) return *s;
    UInt32 maxFramesPerSlice = 0;
    if (auto s = checkErr(getMaxFramePerSlice(maxFramesPerSlice))) return *s;
    bufferManager.emplace(maxFramesPerSlice, rate);
    dcRejectionFilter.emplace();
    asbd.mSampleRate = rate;
    // This leaves the output device's rate in `asbd`. The channel count and bytes per frame used
    // below are unchanged by it.
    const OSStatus formats = setupAudioFormats(asbd);
    if (formats != 0) return formats;
    // AudioBufferList declares a single trailing buffer, so the size is counted by hand: for 2
    // channels on a 64-bit system, 8 + 2 * 16 = 40 bytes. The zeroed list has null data pointers,
    // which makes AudioUnitRender supply its own sample memory.
    const std::size_t bytes =
        offsetof(AudioBufferList, mBuffers) + asbd.mChannelsPerFrame * sizeof(AudioBuffer);
    inputBuffer = static_cast<AudioBufferList*>(std::calloc(1, bytes));
    inputBuffer->mNumberBuffers = asbd.mChannelsPerFrame;
    // The ring spans several device buffers, which gives the reader room to lag behind the writer.
    // allocate rounds the frame count up to a power of two.
    buffer.allocate(static_cast<int>(asbd.mChannelsPerFrame), asbd.mBytesPerFrame,
                    kRingBufferSlices * bufferSizeFrames);
    return 0;
}

// Sets the format at four points along the path. The input unit's output and the varispeed's input
// get the input rate; the varispeed's output and the output unit's input get the output rate. The
// varispeed is thus where, say, 44100 Hz becomes 48000 Hz. Neighbouring points must agree, or the
// nodes cannot be connected.
OSStatus CAPlayThrough::setupAudioFormats(AudioStreamBasicDescription& asbd) {
    if (auto s = checkErr(setUnitProperty(inputUnit, kAudioUnitProperty_StreamFormat,
                                          kAudioUnitScope_Output, 1, asbd)))
        return *s;
    if (auto s = checkErr(setUnitProperty(varispeedUnit, kAudioUnitProperty_StreamFormat,
                                          kAudioUnitScope_Input, 0, asbd)))
        return *s;
    Float64 rate = 0;
    if (auto s = checkErr(getRate(*outputDevice, rate))) return *s;
    asbd.mSampleRate = rate;
    if (auto s = checkErr(setUnitProperty(varispeedUnit, kAudioUnitProperty_StreamFormat,
                                          kAudioUnitScope_Output, 0, asbd)))
        return *s;
    if (auto s = checkErr(setUnitProperty(outputUnit, kAudioUnitProperty_StreamFormat,
                                          kAudioUnitScope_Input, 0, asbd)))
        return *s;
    return 0;
}

// Gives how many frames the reader stays behind the writer. With 0 + 512 frames for the input's
// safety offset and buffer, and 5 + 512 + 0 for the output's safety offset, buffer and latency,
// the result is 1029. outputProc calls it again on its first slice, because the offset may carry a
// correction from an earlier run.
void CAPlayThrough::computeThruOffset() {
    const UInt32 frames = inputDevice->safetyOffset + inputDevice->bufferSizeFrames +
                          outputDevice->safetyOffset + outputDevice->bufferSizeFrames +
                          outputDevice->deviceLatency;
    inToOutSampleOffset = static_cast<Float64>(frames);
    tool_base::logger().info("computeThruOffset()",
                             "inToOutSampleOffset: " + shortestDecimal(inToOutSampleOffset));
}

// Does nothing when already running, so a repeated start leaves the alignment alone. The input is
// started before the graph so that the ring can begin to fill.
OSStatus CAPlayThrough::start() {
    if (isRunning()) return 0;
    if (auto s = checkErr(AudioOutputUnitStart(inputUnit))) return *s;
    if (auto s = checkErr(AUGraphStart(graph))) return *s;
    // kNotSeen is negative, which is what both callbacks test for: the next slices then record new
    // first times and the offset is worked out afresh.
    firstInputTime.set(kNotSeen);
    firstOutputTime.set(kNotSeen);
    return 0;
}

OSStatus CAPlayThrough::stop() {
    if (!isRunning()) return 0;
    if (auto s = checkErr(AudioOutputUnitStop(inputUnit))) return *s;
    if (auto s = checkErr(AUGraphStop(graph))) return *s;
    // Clearing the times makes the first output slices after a restart silent until new input has
    // arrived.
    firstInputTime.set(kNotSeen);
    firstOutputTime.set(kNotSeen);
    return 0;
}

// True when either half runs, so stop also acts on a half-started engine. A unit or graph not yet
// created is skipped, and a failed query counts as not running.
bool CAPlayThrough::isRunning() {
    UInt32 auhalRunning = 0;
    Boolean graphRunning = false;
    if (inputUnit) {
        if (checkErr(getUnitProperty(inputUnit, kAudioOutputUnitProperty_IsRunning,
                                     kAudioUnitScope_Global, 0, auhalRunning)))
            return false;
    }
    if (graph) {
        if (checkErr(AUGraphIsRunning(graph, &graphRunning))) return false;
    }
    return auhalRunning != 0 || graphRunning;
}

// Runs for each captured slice. AudioUnitRender must come first, as it fills inputBuffer, which
// both the FFT copy and the ring store read.
OSStatus CAPlayThrough::inputProc(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                  const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                                  UInt32 inNumberFrames, AudioBufferList*) {
    auto& engine = *static_cast<CAPlayThrough*>(inRefCon);
    if (auto s = checkErr(AudioUnitRender(engine.inputUnit, ioActionFlags, inTimeStamp, inBusNumber,
                                          inNumberFrames, engine.inputBuffer)))
        return *s;
    std::vector<float> mono = mergeAudioBufferList(*engine.inputBuffer, inNumberFrames);
    // The filter and the FFT copy work on the mono mix, so the sound that goes into the ring is
    // unaltered. Once the FFT buffer is full the counter drops to 0 and this work is skipped.
    if (engine.bufferManager->needsNewFFTData.load() > 0) {
        for (float& sample : mono) sample = engine.dcRejectionFilter->filter(sample);
        engine.bufferManager->copyAudioDataToFFTInputBuffer(mono);
    }
    switch (engine.buffer.store(engine.inputBuffer, inNumberFrames,
                                static_cast<std::int64_t>(inTimeStamp->mSampleTime))) {
        case CARingBufferError::noError:
            // Marked once the slice is in the ring: an output callback that saw the mark before
            // would find nothing held and move its offset onto the newest frames, leaving no
            // margin for a late input slice.
            if (engine.firstInputTime.get() < 0)
                engine.firstInputTime.set(inTimeStamp->mSampleTime);
            return 0;
        case CARingBufferError::tooMuch:
            // The slice is longer than the whole ring and nothing of it was stored.
            return 3;
        case CARingBufferError::cpuOverload:
            break;
    }
    return 4;
}

// Fills one slice for the varispeed. The output sample time minus inToOutSampleOffset gives the
// input sample time to read, so the offset also bridges the two devices' unrelated time scales.
OSStatus CAPlayThrough::outputProc(void* inRefCon, AudioUnitRenderActionFlags*,
                                   const AudioTimeStamp* inTimeStamp, UInt32, UInt32 inNumberFrames,
                                   AudioBufferList* ioData) {
    auto& engine = *static_cast<CAPlayThrough*>(inRefCon);
    // No input has reached the ring yet, so there is nothing to align with.
    if (engine.firstInputTime.get() < 0) {
        makeBufferSilent(*ioData);
        return 0;
    }
    AudioTimeStamp inTS{}, outTS{};
    // Without the input's clock no rate can be formed; the slice is silent and the call still
    // succeeds, whereas a failure of the output's clock below is returned as an error.
    if (AudioDeviceGetCurrentTime(engine.inputDevice->identifier, &inTS) != 0) {
        makeBufferSilent(*ioData);
        return 0;
    }
    if (auto s = checkErr(AudioDeviceGetCurrentTime(engine.outputDevice->identifier, &outTS))) {
        tool_base::logger().error("outputProc", fmt::format("AudioDeviceGetCurrentTime error: {}, "
                                                            "this.outputDevice.identifier: {}",
                                                            *s, engine.outputDevice->identifier));
        return *s;
    }
    // The ratio of the two measured clock speeds: 1.0002 for the input against 1.0 for the output
    // makes the varispeed consume 1.0002 input frames per output frame. Without it the reader
    // would slowly drift through the ring.
    const Float64 rate = inTS.mRateScalar / outTS.mRateScalar;
    if (auto s = checkErr(AudioUnitSetParameter(engine.varispeedUnit, kVarispeedParam_PlaybackRate,
                                                kAudioUnitScope_Global, 0,
                                                static_cast<Float32>(rate), 0))) {
        tool_base::logger().error("outputProc", fmt::format("AudioUnitSetParameter error: {}", *s));
        return *s;
    }
    if (engine.firstOutputTime.get() < 0) {
        engine.firstOutputTime.set(inTimeStamp->mSampleTime);
        // Shifts output time onto input time. With a first input of 10000, a first output of 400
        // and a thru offset of 1029, delta is 9600 and the offset becomes -8571. The slice at
        // output time 912 then reads from 9483, which is 10000 + 512 - 1029.
        const Float64 delta = engine.firstInputTime.get() - engine.firstOutputTime.get();
        engine.computeThruOffset();
        engine.inToOutSampleOffset -= delta;
        makeBufferSilent(*ioData);
        return 0;
    }
    // The ring answers frames it does not hold with silence; a read that finds none of its
    // frames there (its start raised to 0 as the fetch raises it), like a failed one, moves the
    // offset to the oldest frames held.
    const auto readStart =
        static_cast<std::int64_t>(inTimeStamp->mSampleTime - engine.inToOutSampleOffset);
    std::int64_t heldStart = std::max<std::int64_t>(0, readStart);
    std::int64_t heldEnd = heldStart + inNumberFrames;
    // clipTimeBounds reports a range outside the window as success with an empty range, so the
    // emptiness has to be tested as well.
    const bool held =
        engine.buffer.clipTimeBounds(heldStart, heldEnd) == CARingBufferError::noError &&
        heldStart < heldEnd;
    if (!held ||
        engine.buffer.fetch(ioData, inNumberFrames, readStart) != CARingBufferError::noError) {
        makeBufferSilent(*ioData);
        // Makes the present output time correspond to the oldest held frame: at output time 5000
        // with a window starting at 20000 the offset becomes -15000. This slice stays silent, and
        // the next reads on from there.
        engine.inToOutSampleOffset =
            inTimeStamp->mSampleTime -
            static_cast<Float64>(engine.buffer.getTimeBounds().bounds.startTime);
    }
    return 0;
}

}  // namespace audio_relay
