#pragma once
// The property listeners of this process: each registration names an object, an address (with
// wildcards), a dispatch queue and a listener; a change queues one call per registration that
// matches it, with the changed addresses it matches. A removed registration is not called again:
// a queued call finds it dead, and the removal waits for a call in progress on another thread.

#include <memory>
#include <mutex>
#include <vector>

#include "core_audio/audio_hardware.h"

namespace core_audio {

struct PropertyChange {
    AudioObjectID object;
    AudioObjectPropertyAddress address;
};

class ListenerTable {
  public:
    OSStatus add(AudioObjectID object, const AudioObjectPropertyAddress& address,
                 dispatch_queue_t queue, AudioObjectPropertyListenerBlock listener);
    OSStatus remove(AudioObjectID object, const AudioObjectPropertyAddress& address,
                    dispatch_queue_t queue, AudioObjectPropertyListenerBlock listener);
    void notify(const std::vector<PropertyChange>& changes);
    void clear();

    struct Registration;

  private:
    std::mutex lock_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace core_audio
