#pragma once
// What every unit has: initialization, the largest slice it renders, the source of its input
// element 0 (a render callback or, in a graph, another unit's output) and its render. Property
// and parameter calls come from any thread; render runs on the IO thread that pulls the unit.

#include <memory>
#include <mutex>

#include "core_audio/audio_toolbox.h"

namespace core_audio::toolbox {

class Unit {
  public:
    explicit Unit(AudioComponentDescription description) : description(description) {}
    virtual ~Unit() = default;
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    const AudioComponentDescription description;

    virtual OSStatus initialize();
    virtual OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, void* data, UInt32* size);
    virtual OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, const void* data, UInt32 size);
    virtual OSStatus getParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                  AudioUnitElement element, AudioUnitParameterValue* value);
    virtual OSStatus setParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                  AudioUnitElement element, AudioUnitParameterValue value);
    virtual OSStatus render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp& time,
                            UInt32 bus, UInt32 frames, AudioBufferList& data) = 0;
    // Output units only.
    virtual OSStatus start();
    virtual OSStatus stop();
    virtual bool running() const { return false; }

    // In a graph: element 0 pulls from `source`'s output element `bus`.
    void connectInput(std::shared_ptr<Unit> source, UInt32 bus);

  protected:
    // Renders the frames of input element 0 from its source into `data`.
    OSStatus pullInput(AudioUnitRenderActionFlags* flags, const AudioTimeStamp& time, UInt32 frames,
                       AudioBufferList& data);

    mutable std::mutex lock_;
    bool initialized_ = false;
    UInt32 maxFramesPerSlice_ = 4096;

  private:
    AURenderCallbackStruct renderCallback_{};
    std::shared_ptr<Unit> source_;
    UInt32 sourceBus_ = 0;
};

// Copies a value of the property's size out; kAudio_ParamError when the room is too small.
template <class T>
OSStatus propertyOut(const T& value, void* data, UInt32* size) {
    if (!data || !size || *size < sizeof(T)) return kAudio_ParamError;
    *static_cast<T*>(data) = value;
    *size = sizeof(T);
    return 0;
}

template <class T>
OSStatus propertyIn(const void* data, UInt32 size, T& value) {
    if (!data || size != sizeof(T)) return kAudio_ParamError;
    value = *static_cast<const T*>(data);
    return 0;
}

}  // namespace core_audio::toolbox
