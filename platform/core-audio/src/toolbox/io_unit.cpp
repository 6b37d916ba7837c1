/*
 * Connects a unit to a device through an IO procedure, with element 0 for output and, on HAL
 * units, element 1 for input. Property calls edit the settings under lock_, and start() checks
 * them and copies them into live_, which the IO thread reads without a lock. In a cycle, input is
 * announced to the input callback, which fetches the samples through render(); output is pulled
 * from the unit's source and converted to the device's format. Settings that feed live_ are
 * refused while the unit runs. startLock_ keeps start() and stop() from overlapping and is taken
 * before lock_.
 */
#include "io_unit.hpp"

namespace core_audio::toolbox {

namespace {

OSStatus readDeviceFormat(AudioObjectID device, bool input, AudioStreamBasicDescription& format) {
    const AudioObjectPropertyAddress address{
        kAudioDevicePropertyStreamFormat,
        input ? kAudioDevicePropertyScopeInput : kAudioDevicePropertyScopeOutput, 0};
    UInt32 size = sizeof format;
    return AudioObjectGetPropertyData(device, &address, 0, nullptr, &size, &format);
}

}  // namespace

// Input begins disabled, so element 1 has to be enabled before start() captures anything.
IoUnit::IoUnit(AudioComponentDescription description, bool hal, AudioObjectID device)
    : Unit(description), hal_(hal), enableInput_(0), device_(device) {}

// The device holds a bare pointer to this object as the procedure's context, so the procedure must
// be gone before the members are.
IoUnit::~IoUnit() { stop(); }

OSStatus IoUnit::deviceFormat(bool input, AudioStreamBasicDescription& format) const {
    if (device_ == 0) return kAudioUnitErr_NoConnection;
    return readDeviceFormat(device_, input, format);
}

// A format the client has set wins. Otherwise one is derived from the device at each call and not
// stored, so it follows the device: a stereo device at 48000 Hz gives two non-interleaved float
// channels at 48000 Hz.
OSStatus IoUnit::clientSide(bool input, AudioStreamBasicDescription& format) const {
    if (input ? clientInSet_ : clientOutSet_) {
        format = input ? clientIn_ : clientOut_;
        return 0;
    }
    AudioStreamBasicDescription device{};
    if (OSStatus s = deviceFormat(input, device)) return s;
    format = clientFormat(device.mSampleRate, device.mChannelsPerFrame);
    return 0;
}

// Each element has a device side and a client side. Input flows from the device (input scope of
// element 1) to the client (its output scope); output flows from the client (input scope of
// element 0) to the device (its output scope).
OSStatus IoUnit::streamFormat(AudioUnitScope scope, AudioUnitElement element,
                              AudioStreamBasicDescription& format) const {
    if (element > 1 || (element == 1 && !hal_)) return kAudioUnitErr_InvalidElement;
    const bool inputSide = element == 1;
    if (scope == kAudioUnitScope_Input)
        return inputSide ? deviceFormat(true, format) : clientSide(false, format);
    if (scope == kAudioUnitScope_Output)
        return inputSide ? clientSide(true, format) : deviceFormat(false, format);
    return kAudioUnitErr_InvalidScope;
}

OSStatus IoUnit::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             void* data, UInt32* size) {
    std::unique_lock hold(lock_);
    switch (id) {
        case kAudioUnitProperty_StreamFormat: {
            AudioStreamBasicDescription format{};
            if (OSStatus s = streamFormat(scope, element, format)) return s;
            return propertyOut(format, data, size);
        }
        case kAudioOutputUnitProperty_EnableIO:
            if (element > 1) return kAudioUnitErr_InvalidElement;
            return propertyOut(element == 1 ? enableInput_ : enableOutput_, data, size);
        case kAudioOutputUnitProperty_CurrentDevice:
            return propertyOut(device_, data, size);
        case kAudioOutputUnitProperty_IsRunning:
            // The flag is widened to UInt32, so the caller needs room for four bytes.
            return propertyOut(static_cast<UInt32>(running_.load()), data, size);
        case kAudioOutputUnitProperty_StartTimestampsAtZero:
            return propertyOut(startTimestampsAtZero_, data, size);
        case kAudioOutputUnitProperty_SetInputCallback:
            if (!hal_) return kAudioUnitErr_InvalidProperty;
            return propertyOut(inputCallback_, data, size);
        case kAudioDevicePropertyBufferFrameSize: {
            if (device_ == 0) return kAudioUnitErr_NoConnection;
            const AudioObjectPropertyAddress address{kAudioDevicePropertyBufferFrameSize,
                                                     kAudioObjectPropertyScopeGlobal, 0};
            // Forwarded with the caller's own buffer and size, so the device does the size check.
            return AudioObjectGetPropertyData(device_, &address, 0, nullptr, size, data);
        }
        default:
            // The base method takes the same non-recursive lock and would deadlock if it were
            // still held here.
            hold.unlock();
            return Unit::getProperty(id, scope, element, data, size);
    }
}

// Called with lock_ held by setProperty().
OSStatus IoUnit::setStreamFormat(AudioUnitScope scope, AudioUnitElement element, const void* data,
                                 UInt32 size) {
    if (element > 1 || (element == 1 && !hal_)) return kAudioUnitErr_InvalidElement;
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
        return kAudioUnitErr_InvalidScope;
    // The test below refuses element 1 with input scope (true == true) and element 0 with output
    // scope (false == false), which leaves the two client sides writable.
    const bool inputSide = element == 1;
    // The device's sides follow the device.
    if (inputSide == (scope == kAudioUnitScope_Input)) return kAudioUnitErr_PropertyNotWritable;
    AudioStreamBasicDescription format{};
    if (OSStatus s = propertyIn(data, size, format)) return s;
    // The sample rate is not compared with the device here; start() does that.
    if (!isFloatFormat(format)) return kAudioUnitErr_FormatNotSupported;
    (inputSide ? clientIn_ : clientOut_) = format;
    (inputSide ? clientInSet_ : clientOutSet_) = true;
    return 0;
}

OSStatus IoUnit::setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             const void* data, UInt32 size) {
    std::unique_lock hold(lock_);
    // These settings are copied into live_ or decide which device the procedure is on, so a change
    // during a run would not reach the IO thread consistently.
    const bool ioProperty = id == kAudioUnitProperty_StreamFormat ||
                            id == kAudioOutputUnitProperty_EnableIO ||
                            id == kAudioOutputUnitProperty_CurrentDevice ||
                            id == kAudioOutputUnitProperty_SetInputCallback ||
                            id == kAudioOutputUnitProperty_StartTimestampsAtZero;
    if (ioProperty && running_) return kAudioUnitErr_CannotDoInCurrentContext;
    switch (id) {
        case kAudioUnitProperty_StreamFormat:
            return setStreamFormat(scope, element, data, size);
        case kAudioOutputUnitProperty_EnableIO: {
            if (!hal_) return kAudioUnitErr_PropertyNotWritable;
            if (element > 1) return kAudioUnitErr_InvalidElement;
            // Any value but zero is stored as 1.
            UInt32 enable = 0;
            if (OSStatus s = propertyIn(data, size, enable)) return s;
            (element == 1 ? enableInput_ : enableOutput_) = enable ? 1 : 0;
            return 0;
        }
        case kAudioOutputUnitProperty_CurrentDevice: {
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            AudioObjectID device = 0;
            if (OSStatus s = propertyIn(data, size, device)) return s;
            const AudioObjectPropertyAddress name{kAudioDevicePropertyDeviceName,
                                                  kAudioObjectPropertyScopeGlobal, 0};
            // Asking for the name property tests whether the id belongs to a device.
            if (device == 0 || !AudioObjectHasProperty(device, &name))
                return kAudioUnitErr_InvalidPropertyValue;
            device_ = device;
            // Client formats set for the previous device are dropped, so a client picks the device
            // first and sets its formats afterwards.
            clientInSet_ = clientOutSet_ = false;
            return 0;
        }
        case kAudioOutputUnitProperty_StartTimestampsAtZero:
            return propertyIn(data, size, startTimestampsAtZero_);
        case kAudioOutputUnitProperty_SetInputCallback:
            if (!hal_) return kAudioUnitErr_InvalidProperty;
            return propertyIn(data, size, inputCallback_);
        case kAudioOutputUnitProperty_IsRunning:
            return kAudioUnitErr_PropertyNotWritable;
        default:
            hold.unlock();
            return Unit::setProperty(id, scope, element, data, size);
    }
}

// Does nothing when already running. The unit must be initialized and have at least one enabled
// direction.
OSStatus IoUnit::start() {
    std::lock_guard starting(startLock_);
    if (running_) return 0;
    {
        std::lock_guard hold(lock_);
        if (!initialized_) return kAudioUnitErr_Uninitialized;
        // Built in a local and stored once all checks have passed, so a refused start leaves live_
        // as it was.
        Live live;
        live.input = hal_ && enableInput_;
        live.output = enableOutput_ != 0;
        if (!live.input && !live.output) return kAudioUnitErr_NoConnection;
        if (live.input) {
            if (OSStatus s = deviceFormat(true, live.deviceIn)) return s;
            if (OSStatus s = clientSide(true, live.clientIn)) return s;
            // convertFrames() does not resample, so a 44100 Hz client on a 48000 Hz device is
            // refused.
            if (live.clientIn.mSampleRate != live.deviceIn.mSampleRate)
                return kAudioUnitErr_FormatNotSupported;
            // inputCycle() calls this without testing it. Output needs no such check: without a
            // source pullInput() fails and the cycle is silent.
            if (!inputCallback_.inputProc) return kAudioUnitErr_NoConnection;
        }
        if (live.output) {
            if (OSStatus s = deviceFormat(false, live.deviceOut)) return s;
            if (OSStatus s = clientSide(false, live.clientOut)) return s;
            if (live.clientOut.mSampleRate != live.deviceOut.mSampleRate)
                return kAudioUnitErr_FormatNotSupported;
        }
        live.maxFrames = maxFramesPerSlice_;
        live.inputCallback = inputCallback_;
        live.zeroStamps = startTimestampsAtZero_ != 0;
        live_ = live;
        // Allocated before the procedure exists, so the cycles can borrow this memory without
        // allocating it.
        if (live.input) inputStorage_.allocate(live.clientIn, live.maxFrames);
        if (live.output) outputStorage_.allocate(live.clientOut, live.maxFrames);
        // Makes each start measure its zero-based time stamps from its own first output cycle.
        sawOutput_ = false;
    }
    // lock_ is free by now, so a callback that reads a property while the device starts doesn't
    // wait for this thread.
    if (OSStatus s = AudioDeviceCreateIOProcID(device_, &IoUnit::ioProc, this, &proc_)) return s;
    if (OSStatus s = AudioDeviceStart(device_, proc_)) {
        // Without this a failed start would leave the procedure registered with a pointer to this
        // unit.
        AudioDeviceDestroyIOProcID(device_, proc_);
        return s;
    }
    running_ = true;
    return 0;
}

// The device is stopped before the procedure is destroyed, and running_ falls last, so settings
// stay refused until the IO thread is done with live_. The result is the device's stop status, but
// the unit counts as stopped either way.
OSStatus IoUnit::stop() {
    std::lock_guard starting(startLock_);
    if (!running_) return 0;
    // Returns after the device's current cycle; no cycle runs afterwards.
    const OSStatus stopped = AudioDeviceStop(device_, proc_);
    AudioDeviceDestroyIOProcID(device_, proc_);
    running_ = false;
    return stopped;
}

OSStatus IoUnit::ioProc(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input,
                        const AudioTimeStamp* inputTime, AudioBufferList* output,
                        const AudioTimeStamp* outputTime, void* self) {
    auto& unit = *static_cast<IoUnit*>(self);
    // Input goes first, so the input callback has run before output is pulled in the same cycle.
    if (unit.live_.input && input && inputTime) unit.inputCycle(*input, *inputTime);
    if (unit.live_.output && output && outputTime) unit.outputCycle(*output, *outputTime);
    return 0;
}

// Passes the callback no data, just bus 1 and the frame count; the callback calls render() to get
// the samples.
void IoUnit::inputCycle(const AudioBufferList& input, const AudioTimeStamp& time) {
    // The first buffer gives the count in either layout: 4096 bytes are 512 frames at 8 bytes per
    // interleaved stereo frame.
    const UInt32 frames = input.mBuffers[0].mDataByteSize / live_.deviceIn.mBytesPerFrame;
    // The client's buffers and the storage are sized for maxFrames, so a larger cycle is skipped.
    if (frames > live_.maxFrames) return;
    capturedInput_ = &input;
    capturedFrames_ = frames;
    AudioUnitRenderActionFlags flags = 0;
    live_.inputCallback.inputProc(live_.inputCallback.inputProcRefCon, &flags, &time, 1, frames,
                                  nullptr);
    // The device's buffers are borrowed for this cycle; clearing the pointer makes a later
    // render() fail instead of reading them.
    capturedInput_ = nullptr;
}

void IoUnit::outputCycle(AudioBufferList& output, const AudioTimeStamp& time) {
    const UInt32 frames = output.mBuffers[0].mDataByteSize / live_.deviceOut.mBytesPerFrame;
    if (frames > live_.maxFrames) return;  // the device played silence
    AudioTimeStamp stamp = time;
    if (live_.zeroStamps) {
        // With a first cycle at sample 96000 and the next at 96512, the source sees 0 and 512.
        // Just the sample time is shifted; the other fields of the stamp stay the device's.
        if (!sawOutput_) firstOutputSample_ = time.mSampleTime;
        stamp.mSampleTime -= firstOutputSample_;
    }
    sawOutput_ = true;
    // A list in the client's format with all its buffers backed by the storage, for the source to
    // fill.
    AudioBufferList& pulled = outputStorage_.list(frames);
    AudioUnitRenderActionFlags flags = 0;
    // A source that fails may have written part of its data, so none of it is used and the device
    // gets silence.
    if (pullInput(&flags, stamp, frames, pulled) != 0) {
        zeroFrames(output, live_.deviceOut, frames);
        return;
    }
    convertFrames(pulled, live_.clientOut, output, live_.deviceOut, frames);
}

// Serves captured input and nothing else; output is pushed by outputCycle(), so bus 0 is refused.
OSStatus IoUnit::render(AudioUnitRenderActionFlags*, const AudioTimeStamp&, UInt32 bus,
                        UInt32 frames, AudioBufferList& data) {
    if (bus != 1 || !hal_) return kAudioUnitErr_InvalidElement;
    // Only inside the input callback, on the IO thread.
    if (!capturedInput_) return kAudioUnitErr_CannotDoInCurrentContext;
    // Fewer frames than captured are allowed. Each call copies from the first captured frame, so a
    // second call in the same callback gets the same samples again.
    if (frames > capturedFrames_) return kAudioUnitErr_TooManyFramesToProcess;
    // Lets the caller pass buffers without data and receive the storage's memory; the list still
    // needs the buffer count of the client's input format.
    if (OSStatus s = inputStorage_.lend(data, frames)) return s;
    convertFrames(*capturedInput_, live_.deviceIn, data, live_.clientIn, frames);
    return 0;
}

}  // namespace core_audio::toolbox
