/*
 * Resamples float audio through one soxr stream whose ratio combines the playback rate with the
 * two sample rates. The stream formats can be set only before initialize, which builds the
 * resampler and buffers from them. Each render then alternates between pulling input and feeding
 * soxr until the slice is full. Untaken input, the input sample clock and the resampler's state
 * carry over from one render to the next, so renders must not overlap. The rate is atomic and may
 * be set from another thread meanwhile.
 */
#include "varispeed_unit.hpp"

#include <algorithm>
#include <cmath>

namespace core_audio::toolbox {

VarispeedUnit::VarispeedUnit(AudioComponentDescription description) : Unit(description) {}

VarispeedUnit::~VarispeedUnit() {
    if (resampler_) soxr_delete(resampler_);
}

// A repeated call returns 0 and keeps the running resampler. The channel counts must match because
// the resampler converts rates only and does not mix.
OSStatus VarispeedUnit::initialize() {
    std::lock_guard hold(lock_);
    if (initialized_) return 0;
    const UInt32 channels = input_.mChannelsPerFrame;
    if (channels != output_.mChannelsPerFrame) return kAudioUnitErr_FormatNotSupported;
    // The split sample type takes one pointer per channel, which is why setProperty accepts only
    // non-interleaved float.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    // In variable-rate mode the rates given bound the input-to-output ratio.
    const double maxRatio = kMaximumRate * input_.mSampleRate / output_.mSampleRate;
    // With 44100 Hz in and 48000 Hz out the bound is 4 * 44100 / 48000 = 3.675 input frames per
    // output frame.
    soxr_error_t error = nullptr;
    resampler_ = soxr_create(maxRatio, 1.0, channels, &error, &io, &quality, nullptr);
    if (error || !resampler_) return kAudioUnitErr_FailedInitialization;
    // A slew length of 0 applies the starting ratio at once; later changes are slewed by render.
    soxr_set_io_ratio(resampler_, rate_.load() * input_.mSampleRate / output_.mSampleRate, 0);
    // Sized for the largest slice, which is also the most that render asks of one pull.
    pulled_.allocate(input_, maxFramesPerSlice_);
    rendered_.allocate(output_, maxFramesPerSlice_);
    pulledChannels_.assign(channels, nullptr);
    outputChannels_.assign(channels, nullptr);
    initialized_ = true;
    return 0;
}

OSStatus VarispeedUnit::getProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                    AudioUnitElement element, void* data, UInt32* size) {
    if (id != kAudioUnitProperty_StreamFormat)
        return Unit::getProperty(id, scope, element, data, size);
    std::lock_guard hold(lock_);
    if (element != 0) return kAudioUnitErr_InvalidElement;
    if (scope == kAudioUnitScope_Input) return propertyOut(input_, data, size);
    if (scope == kAudioUnitScope_Output) return propertyOut(output_, data, size);
    return kAudioUnitErr_InvalidScope;
}

OSStatus VarispeedUnit::setProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                    AudioUnitElement element, const void* data, UInt32 size) {
    if (id != kAudioUnitProperty_StreamFormat)
        return Unit::setProperty(id, scope, element, data, size);
    std::lock_guard hold(lock_);
    if (element != 0) return kAudioUnitErr_InvalidElement;
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
        return kAudioUnitErr_InvalidScope;
    // The resampler, its ratio bound and the buffers were all derived from the formats, so these
    // stay fixed once initialized.
    if (initialized_) return kAudioUnitErr_Initialized;
    AudioStreamBasicDescription format{};
    if (OSStatus s = propertyIn(data, size, format)) return s;
    // Checked in a local copy, so a refused format leaves the current one in place. The rate must
    // be positive because the ratio divides by it.
    if (!isFloatFormat(format) || !isNonInterleaved(format) || format.mSampleRate <= 0)
        return kAudioUnitErr_FormatNotSupported;
    (scope == kAudioUnitScope_Input ? input_ : output_) = format;
    return 0;
}

OSStatus VarispeedUnit::getParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                     AudioUnitElement element, AudioUnitParameterValue* value) {
    if (id != kVarispeedParam_PlaybackRate) return kAudioUnitErr_InvalidParameter;
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    if (element != 0) return kAudioUnitErr_InvalidElement;
    if (!value) return kAudio_ParamError;
    *value = rate_.load();
    return 0;
}

OSStatus VarispeedUnit::setParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                     AudioUnitElement element, AudioUnitParameterValue value) {
    if (id != kVarispeedParam_PlaybackRate) return kAudioUnitErr_InvalidParameter;
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    if (element != 0) return kAudioUnitErr_InvalidElement;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper limit is the one the resampler was created for.
    if (!(value >= kMinimumRate && value <= kMaximumRate)) return kAudio_ParamError;
    rate_.store(value);
    return 0;
}

// Overwrites pulled_ from its start, so it may be called only when no frames are pending.
void VarispeedUnit::pull(UInt32 frames) {
    AudioBufferList& list = pulled_.list(frames);
    AudioTimeStamp stamp = renderTime_;
    stamp.mSampleTime = inputSampleTime_;
    // The sample time is this unit's own input count; of the render's stamp only the host time
    // stays marked valid.
    stamp.mFlags =
        kAudioTimeStampSampleTimeValid | (renderTime_.mFlags & kAudioTimeStampHostTimeValid);
    const OSStatus status = pullInput(renderFlags_, stamp, frames, list);
    // Advances on failure too, so the stamps stay continuous: a pull of 512 frames at 1000 is
    // followed by one at 1512.
    inputSampleTime_ += frames;
    // A failed pull becomes silence and the render carries on; the status is kept for its return
    // value.
    if (status != 0) {
        pullStatus_ = status;
        zeroFrames(list, input_, frames);
    }
    pendingStart_ = 0;
    pendingFrames_ = frames;
}

OSStatus VarispeedUnit::render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp& time,
                               UInt32 bus, UInt32 frames, AudioBufferList& data) {
    if (!initialized_) return kAudioUnitErr_Uninitialized;
    if (bus != 0) return kAudioUnitErr_InvalidElement;
    if (frames > maxFramesPerSlice_) return kAudioUnitErr_TooManyFramesToProcess;
    if (OSStatus s = rendered_.lend(data, frames)) return s;
    // Only the first render sets the input clock; later sample times do not move it.
    if (!sawRender_) inputSampleTime_ = time.mSampleTime;
    sawRender_ = true;
    renderTime_ = time;
    renderFlags_ = flags;
    pullStatus_ = 0;
    // Read once per slice, so a rate set from inside a pull counts from the next render. Rate 2
    // from 44100 to 48000 Hz gives 1.8375.
    const double ratio = rate_.load() * input_.mSampleRate / output_.mSampleRate;
    soxr_set_io_ratio(resampler_, ratio, frames);
    const UInt32 channels = data.mNumberBuffers;
    UInt32 produced = 0;
    // Bounded: each round either pulls or hands the resampler what it holds.
    for (int round = 0; round < 16 && produced < frames; ++round) {
        if (pendingFrames_ == 0) {
            // For 512 missing frames at 1.8375 this is 940.8, so 941 are pulled. The clamp asks
            // for at least one frame and at most a full slice; later rounds fetch the rest.
            const double wanted = std::ceil((frames - produced) * ratio);
            pull(static_cast<UInt32>(
                std::clamp(wanted, 1.0, static_cast<double>(maxFramesPerSlice_))));
        }
        // The list must reach from the start of pulled_ to the end of the pending frames; the
        // pointers below then skip the part already taken.
        AudioBufferList& held = pulled_.list(pendingStart_ + pendingFrames_);
        for (UInt32 c = 0; c < channels; ++c) {
            pulledChannels_[c] = static_cast<const float*>(held.mBuffers[c].mData) + pendingStart_;
            outputChannels_[c] = static_cast<float*>(data.mBuffers[c].mData) + produced;
        }
        size_t used = 0, made = 0;
        if (soxr_process(resampler_, pulledChannels_.data(), pendingFrames_, &used,
                         outputChannels_.data(), frames - produced, &made))
            break;
        // soxr may take only part of the input; the remainder waits for the next round or the next
        // render.
        pendingStart_ += static_cast<UInt32>(used);
        pendingFrames_ -= static_cast<UInt32>(used);
        produced += static_cast<UInt32>(made);
    }
    // Silences whatever the loop left unfilled; a full slice has nothing to fill.
    for (UInt32 c = 0; c < channels; ++c) {
        auto* samples = static_cast<float*>(data.mBuffers[c].mData);
        std::fill(samples + produced, samples + frames, 0.0f);
    }
    return pullStatus_;
}

}  // namespace core_audio::toolbox
