#pragma once
// The Varispeed format converter: it pulls its input element 0 at the input format's rate and
// renders its output at the output format's, played `PlaybackRate` times faster, through
// libsoxr's variable-rate resampler. The rate may change from slice to slice (from inside the
// pull too); each render applies the rate set last, slewed over the slice. A render pulls about
// rate times its frames (more while the resampler fills at first) and keeps what the resampler
// has not taken for the next; the time stamps of the pulls count input frames from the sample
// time of the first render.

#include <soxr.h>

#include <atomic>
#include <vector>

#include "audio_unit.hpp"
#include "frame_formats.hpp"

namespace core_audio::toolbox {

class VarispeedUnit final : public Unit {
  public:
    explicit VarispeedUnit(AudioComponentDescription description);
    ~VarispeedUnit() override;

    OSStatus initialize() override;
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* data, UInt32* size) override;
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* data, UInt32 size) override;
    OSStatus getParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue* value) override;
    OSStatus setParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value) override;
    OSStatus render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp& time, UInt32 bus,
                    UInt32 frames, AudioBufferList& data) override;

    static constexpr Float32 kMinimumRate = 0.25f;
    static constexpr Float32 kMaximumRate = 4.0f;

  private:
    // Pulls `frames` input frames (at most the largest slice) into `pulled_`.
    void pull(UInt32 frames);

    AudioStreamBasicDescription input_ = clientFormat(44100.0, 2);
    AudioStreamBasicDescription output_ = clientFormat(44100.0, 2);
    std::atomic<Float32> rate_{1.0f};
    soxr_t resampler_ = nullptr;

    // The render thread's.
    bool sawRender_ = false;
    Float64 inputSampleTime_ = 0;
    AudioTimeStamp renderTime_{};
    AudioUnitRenderActionFlags* renderFlags_ = nullptr;
    OSStatus pullStatus_ = 0;
    BufferListStorage pulled_;
    UInt32 pendingStart_ = 0;  // frames of `pulled_` the resampler has not taken
    UInt32 pendingFrames_ = 0;
    BufferListStorage rendered_;
    std::vector<const float*> pulledChannels_;
    std::vector<float*> outputChannels_;
};

}  // namespace core_audio::toolbox
