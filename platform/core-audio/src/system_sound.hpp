#pragma once
// The other applications' sound, for tests: a WAV file played in a loop into the current default
// output device, following it when the default output changes (an IO procedure of its own, moved
// from device to device by a listener of 'dOut').

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core_audio/audio_hardware.h"
#include "wav_media.hpp"

namespace core_audio {

class HalSystem;

class SystemSound {
  public:
    SystemSound(HalSystem& system, wav_tracks::WavSound sound);
    ~SystemSound();
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

  private:
    static OSStatus play(AudioObjectID, const AudioTimeStamp*, const AudioBufferList*,
                         const AudioTimeStamp*, AudioBufferList* output, const AudioTimeStamp*,
                         void* context);
    static void default_output_changed(void* context, UInt32, const AudioObjectPropertyAddress*);
    // Moves the sound to the current default output.
    void follow();
    void leave();  // under lock_

    HalSystem& system_;
    const wav_tracks::WavSound sound_;
    std::atomic<std::uint64_t> position_{0};
    dispatch_queue_t queue_;
    const AudioObjectPropertyListenerBlockLiteral listener_{&SystemSound::default_output_changed,
                                                            this};
    std::mutex lock_;
    AudioObjectID device_ = 0;
};

}  // namespace core_audio
