/*
 * Gives units their common behaviour: shared properties, refusals for what a unit doesn't support,
 * and the pull from input element 0. Derived units handle their own properties first and pass the
 * rest here. Property calls and connectInput() take lock_, while pullInput() reads the source and
 * callback without it. The source and callback must therefore be settled before rendering begins.
 */
#include "audio_unit.hpp"

namespace core_audio::toolbox {

OSStatus Unit::initialize() {
    std::lock_guard hold(lock_);
    initialized_ = true;
    return 0;
}

// Takes lock_, which is not recursive: an override that holds it must release it before calling
// this.
OSStatus Unit::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                           void* data, UInt32* size) {
    std::lock_guard hold(lock_);
    switch (id) {
        case kAudioUnitProperty_MaximumFramesPerSlice:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            return propertyOut(maxFramesPerSlice_, data, size);
        case kAudioUnitProperty_SetRenderCallback:
            if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            if (element != 0) return kAudioUnitErr_InvalidElement;
            return propertyOut(renderCallback_, data, size);
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus Unit::setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                           const void* data, UInt32 size) {
    std::lock_guard hold(lock_);
    switch (id) {
        case kAudioUnitProperty_MaximumFramesPerSlice: {
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            // Read into a local first, so that a refused zero leaves the stored limit unchanged.
            UInt32 frames = 0;
            if (OSStatus s = propertyIn(data, size, frames)) return s;
            if (frames == 0) return kAudioUnitErr_InvalidPropertyValue;
            if (initialized_ && running()) return kAudioUnitErr_CannotDoInCurrentContext;
            maxFramesPerSlice_ = frames;
            return 0;
        }
        case kAudioUnitProperty_SetRenderCallback:
            if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            if (element != 0) return kAudioUnitErr_InvalidElement;
            // pullInput() reads the callback without a lock, so it can't be replaced while the
            // unit reports that it runs.
            if (running()) return kAudioUnitErr_CannotDoInCurrentContext;
            return propertyIn(data, size, renderCallback_);
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

// The base has no parameters; a unit that has some overrides both calls.
OSStatus Unit::getParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement,
                            AudioUnitParameterValue*) {
    return kAudioUnitErr_InvalidParameter;
}

OSStatus Unit::setParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement,
                            AudioUnitParameterValue) {
    return kAudioUnitErr_InvalidParameter;
}

// Units that are not outputs are driven by whoever pulls them, so starting or stopping them
// directly is refused.
OSStatus Unit::start() { return kAudioUnitErr_InvalidProperty; }

OSStatus Unit::stop() { return kAudioUnitErr_InvalidProperty; }

// A null source removes the connection, and pullInput() falls back to the render callback.
void Unit::connectInput(std::shared_ptr<Unit> source, UInt32 bus) {
    std::lock_guard hold(lock_);
    source_ = std::move(source);
    sourceBus_ = bus;
}

OSStatus Unit::pullInput(AudioUnitRenderActionFlags* flags, const AudioTimeStamp& time,
                         UInt32 frames, AudioBufferList& data) {
    // Set before the IO thread starts and not changed while it runs.
    if (source_) return source_->render(flags, time, sourceBus_, frames, data);
    // Reached when no unit is connected, so a graph connection takes precedence over a callback.
    // The callback is told bus 0, the one input element.
    if (renderCallback_.inputProc)
        return renderCallback_.inputProc(renderCallback_.inputProcRefCon, flags, &time, 0, frames,
                                         &data);
    return kAudioUnitErr_NoConnection;
}

}  // namespace core_audio::toolbox
