#pragma once
// The state of the `through` run that the output hold reads as well: whether playback is paused
// and the one play-through host of the process.

#include <memory>

#include "audio_relay/ca_play_through_host.hpp"

namespace audio_relay {

struct RelayState {
    // Written by the pause and resume handlers on the main thread only.
    static inline bool throughIsPaused = false;
    static inline std::unique_ptr<CAPlayThroughHost> playThroughHost;
};

}  // namespace audio_relay
