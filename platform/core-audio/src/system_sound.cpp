/*
 * Mixes a looped sound into whichever device is the default output. A listener on the system
 * object calls follow(), which takes the IO procedure off the old device and installs it on the
 * new one, and play() then adds samples in that device's cycles. lock_ guards device_, where 0
 * means that the sound is on no device.
 */
#include "system_sound.hpp"

#include <vector>

#include "hal_system.hpp"
#include "io_engine.hpp"

namespace core_audio {

namespace {

const AudioObjectPropertyAddress kDefaultOutput{kAudioHardwarePropertyDefaultOutputDevice,
                                                kAudioObjectPropertyScopeGlobal,
                                                kAudioObjectPropertyElementMain};

}  // namespace

SystemSound::SystemSound(HalSystem& system, wav_tracks::WavSound sound)
    : system_(system),
      sound_(std::move(sound)),
      queue_(dispatch_queue_create("core-audio.system-sound", DISPATCH_QUEUE_SERIAL)) {
    // The listener goes in before the first follow(), so a change of default between the two steps
    // still leads to a call.
    system_.listeners.add(kAudioObjectSystemObject, kDefaultOutput, queue_, &listener_);
    follow();
}

SystemSound::~SystemSound() {
    system_.listeners.remove(kAudioObjectSystemObject, kDefaultOutput, queue_, &listener_);
    std::lock_guard hold(lock_);
    leave();
    dispatch_release(queue_);
}

void SystemSound::default_output_changed(void* context, UInt32, const AudioObjectPropertyAddress*) {
    static_cast<SystemSound*>(context)->follow();
}

void SystemSound::leave() {
    if (IoEngine* io = device_ ? system_.io_of(device_) : nullptr)
        io->destroy_proc(&SystemSound::play);
    device_ = 0;
}

void SystemSound::follow() {
    // The id is copied under the system's lock, which is released before lock_ is taken, so
    // follow() does not hold both.
    std::unique_lock system_hold(system_.lock);
    const AudioObjectID target = system_.default_output;
    system_hold.unlock();
    std::lock_guard hold(lock_);
    if (target == device_) return;
    leave();
    IoEngine* io = target ? system_.io_of(target) : nullptr;
    AudioDeviceIOProcID id = nullptr;
    // On failure device_ stays 0, so the next notification tries again, even for the same device.
    if (!io || io->create_proc(&SystemSound::play, this, &id) != 0) return;
    io->start(id);
    device_ = target;
}

OSStatus SystemSound::play(AudioObjectID, const AudioTimeStamp*, const AudioBufferList*,
                           const AudioTimeStamp*, AudioBufferList* output, const AudioTimeStamp*,
                           void* context) {
    auto& self = *static_cast<SystemSound*>(context);
    if (!output || output->mNumberBuffers == 0) return 0;
    AudioBuffer& buffer = output->mBuffers[0];
    const UInt32 channels = buffer.mNumberChannels;
    // Four bytes per float sample: 4096 bytes with 2 channels are 512 frames.
    const UInt32 frames = buffer.mDataByteSize / (4 * channels);
    std::vector<float> samples(std::size_t{frames} * channels);
    loop_sound(self.sound_, self.position_.fetch_add(frames), samples.data(), frames, channels);
    auto* out = static_cast<float*>(buffer.mData);
    // Added rather than assigned, to keep what is already in the buffer.
    for (std::size_t n = 0; n < samples.size(); ++n) out[n] += samples[n];
    return 0;
}

}  // namespace core_audio
