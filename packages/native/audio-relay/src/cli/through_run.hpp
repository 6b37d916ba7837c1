#pragma once
// `through`: holds the system output on the loopback device, plays it through to the proxied
// device, answers pause, resume, reset and status, and gives the user's devices back at the end.

#include <string>

#include "core_audio/core_audio_types.h"

namespace audio_relay {

// Never returns: the process ends through the exit hook or a failed set-up.
[[noreturn]] void through(const std::string& processId, UInt32 proxiedId,
                          const std::string& logFilePath);

}  // namespace audio_relay
