#pragma once
// The output units on a device: the HAL output unit (input on element 1 and output on element 0,
// each enabled on its own) and the default output unit (output only, bound to the default output
// device unless told otherwise). Started, the unit runs an IO procedure on its device: an input
// cycle calls the input callback with the slice's time stamp, inside which AudioUnitRender on
// element 1 hands out the captured frames in the client's format; an output cycle pulls element
// 0 in the client's format and plays it in the device's.

#include <atomic>

#include "audio_unit.hpp"
#include "frame_formats.hpp"

namespace core_audio::toolbox {

class IoUnit final : public Unit {
  public:
    // `hal`: the HAL output unit (output enabled, input not, until EnableIO says otherwise);
    // else the default output unit.
    IoUnit(AudioComponentDescription description, bool hal, AudioObjectID device);
    ~IoUnit() override;

    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* data, UInt32* size) override;
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* data, UInt32 size) override;
    OSStatus render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp& time, UInt32 bus,
                    UInt32 frames, AudioBufferList& data) override;
    OSStatus start() override;
    OSStatus stop() override;
    bool running() const override { return running_.load(); }

  private:
    static OSStatus ioProc(AudioObjectID device, const AudioTimeStamp* now,
                           const AudioBufferList* input, const AudioTimeStamp* inputTime,
                           AudioBufferList* output, const AudioTimeStamp* outputTime, void* self);
    void inputCycle(const AudioBufferList& input, const AudioTimeStamp& time);
    void outputCycle(AudioBufferList& output, const AudioTimeStamp& time);
    // The device's format of the side (under lock_).
    OSStatus deviceFormat(bool input, AudioStreamBasicDescription& format) const;
    // The client's format of the side: as set, else the device's channels and rate
    // non-interleaved (under lock_).
    OSStatus clientSide(bool input, AudioStreamBasicDescription& format) const;
    OSStatus streamFormat(AudioUnitScope scope, AudioUnitElement element,
                          AudioStreamBasicDescription& format) const;
    OSStatus setStreamFormat(AudioUnitScope scope, AudioUnitElement element, const void* data,
                             UInt32 size);

    const bool hal_;
    UInt32 enableInput_;
    UInt32 enableOutput_ = 1;
    AudioObjectID device_;
    bool clientInSet_ = false;   // output scope, element 1
    bool clientOutSet_ = false;  // input scope, element 0
    AudioStreamBasicDescription clientIn_{};
    AudioStreamBasicDescription clientOut_{};
    UInt32 startTimestampsAtZero_ = 1;
    AURenderCallbackStruct inputCallback_{};

    std::mutex startLock_;  // start and stop
    std::atomic<bool> running_{false};
    AudioDeviceIOProcID proc_ = nullptr;

    // Fixed by start for the IO thread.
    struct Live {
        bool input = false;
        bool output = false;
        AudioStreamBasicDescription deviceIn{};
        AudioStreamBasicDescription deviceOut{};
        AudioStreamBasicDescription clientIn{};
        AudioStreamBasicDescription clientOut{};
        UInt32 maxFrames = 0;
        AURenderCallbackStruct inputCallback{};
        bool zeroStamps = false;
    } live_;
    // IO thread only.
    const AudioBufferList* capturedInput_ = nullptr;
    UInt32 capturedFrames_ = 0;
    BufferListStorage inputStorage_;
    BufferListStorage outputStorage_;
    bool sawOutput_ = false;
    Float64 firstOutputSample_ = 0;
};

}  // namespace core_audio::toolbox
