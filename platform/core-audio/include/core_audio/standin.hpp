#pragma once
// What tests see of the stand-in beyond the HAL's calls: the settings it reads, its call log and
// the statuses injected into named calls.
//
// Settings (environment): VIRAV_CORE_AUDIO_CONFIG names the JSON device configuration,
// VIRAV_CORE_AUDIO_STATE_DIR the directory of the state shared between processes,
// VIRAV_AUDIO_DRIVER_DIR a directory whose plug-in bundles are hosted as further devices,
// VIRAV_CORE_AUDIO_SYSTEM_SOUND a WAV file played into the default output, and
// VIRAV_CORE_AUDIO_INJECT statuses for named calls: "AudioObjectGetPropertyData:ltnc=-10851"
// (a call, optionally ':' and a selector, '=' and the status; entries separated by ',').

#include <optional>
#include <string>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace core_audio {

// Reads the settings again: running devices stop, listeners and IO procedures are dropped and
// the devices are those of the configuration now named. False (with the reason on standard
// error) when the configuration cannot be read; the system then has no devices.
__attribute__((visibility("default"))) bool reload();

// One line per HAL call: "<call> <object> <selector> <scope> <element>: <status>" for property
// calls ("AudioObjectGetPropertyData 16 saft inpt 0: 0"), "<call> <object>: <status>" otherwise.
__attribute__((visibility("default"))) std::vector<std::string> call_log();
__attribute__((visibility("default"))) void clear_call_log();

// Makes the named call fail with the status (only for that selector, when one is given) until
// the injections are cleared or the settings read again.
__attribute__((visibility("default"))) void inject_status(
    const std::string& call, std::optional<AudioObjectPropertySelector> selector, OSStatus status);
__attribute__((visibility("default"))) void clear_injected_statuses();

}  // namespace core_audio
