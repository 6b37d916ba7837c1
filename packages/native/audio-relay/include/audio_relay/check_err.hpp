#pragma once
// The status check of the relay's CoreAudio calls: a failing status is logged at error level
// with the place of the check and handed back; what follows is the caller's decision.

#include <optional>
#include <source_location>

#include "core_audio/core_audio_types.h"

namespace audio_relay {

// Absent for 0; otherwise logs "veltrano.audio.helper Error: <status> ->  <file>:<line>" and a
// line feed, naming the check's own place, and answers the status. Write the call as the
// argument: it is made once.
std::optional<OSStatus> checkErr(OSStatus status,
                                 std::source_location where = std::source_location::current());

}  // namespace audio_relay
