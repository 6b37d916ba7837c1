#pragma once
// The owner of the relay's one play-through engine. It sets up the hold of the system output on
// the loopback device, builds the engine from that device to the proxied one, starts and stops
// it for its callers (reporting each outcome through onStart/onStop) and rebuilds it when the
// physical format of one of the input device's input streams changes.
//
// The stream listener is delivered on a serial queue of its own; it hands the rebuild to the
// main loop, so a rebuild never runs at the same time as a start, stop or device change of the
// main thread, and listeners are never removed from inside their own delivery.

#include <functional>
#include <memory>

#include "audio_relay/ca_play_through.hpp"
#include "core_audio/listener_block.hpp"
#include "dispatch_lite/dispatch.h"

namespace audio_relay {

class CAPlayThroughHost {
  public:
    static constexpr const char* kStreamListenerQueueLabel =
        "com.veltrano.veltrano.audio.helper.stream-listener-queue";

    // Holds the output (which ends the process when it cannot) and, for a non-zero id, builds
    // the engine from the loopback device to that device, stopped.
    explicit CAPlayThroughHost(AudioObjectID proxiedDeviceId);
    ~CAPlayThroughHost();
    CAPlayThroughHost(const CAPlayThroughHost&) = delete;
    CAPlayThroughHost& operator=(const CAPlayThroughHost&) = delete;

    void createPlayThrough(AudioObjectID input, AudioObjectID output);
    void deletePlayThrough();
    void resetPlayThrough();
    // 0 without an engine (no callback); else the engine's status, reported through the callback.
    OSStatus start();
    OSStatus stop();
    void addDeviceListeners(AudioObjectID device);
    void removeDeviceListeners(AudioObjectID device);

    dispatch_queue_t streamListenerQueue = nullptr;
    std::unique_ptr<core_audio::ListenerBlock> streamListenerBlock;
    std::unique_ptr<CAPlayThrough> playThrough;
    std::function<void(bool)> onStart;
    std::function<void(bool)> onStop;

  private:
    // The input streams of the device (direction not 0), each failure logged.
    std::vector<AudioObjectID> inputStreams(AudioObjectID device);
    void releaseQueue();
};

}  // namespace audio_relay
