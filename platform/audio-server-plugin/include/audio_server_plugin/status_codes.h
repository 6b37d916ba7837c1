/*
 * Gives C and C++ callers one set of result constants; since success is 0, a status can be tested
 * directly as true for failure.
 */
#pragma once
/* The status codes of the plug-in interface: 0 for success, else a four-character code. */

#include "audio_server_plugin/audio_types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kAudioHardwareNoError = 0,
    kAudioHardwareUnspecifiedError = AUDIO_FOUR_CHAR_CODE('w', 'h', 'a', 't'),
    kAudioHardwareUnknownPropertyError = AUDIO_FOUR_CHAR_CODE('w', 'h', 'o', '?'),
    kAudioHardwareBadPropertySizeError = AUDIO_FOUR_CHAR_CODE('!', 's', 'i', 'z'),
    /* The answer to unusable arguments, such as a storage key that is no string. */
    kAudioHardwareIllegalOperationError = AUDIO_FOUR_CHAR_CODE('n', 'o', 'p', 'e'),
    kAudioHardwareBadObjectError = AUDIO_FOUR_CHAR_CODE('!', 'o', 'b', 'j'),
    kAudioHardwareUnsupportedOperationError = AUDIO_FOUR_CHAR_CODE('u', 'n', 'o', 'p'),
    kAudioDeviceUnsupportedFormatError = AUDIO_FOUR_CHAR_CODE('!', 'd', 'a', 't')
};

#ifdef __cplusplus
}
#endif
