#pragma once
/* The value types of the HAL calls: those the audio server's objects share (object IDs, property
   addresses, stream formats, time stamps, status codes) and the buffer lists that carry samples
   between a device and its IO procedures. */

#include "audio_server_plugin/audio_types.h"
#include "audio_server_plugin/status_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
} AudioBuffer;

/* A list with its buffers following it: offsetof(AudioBufferList, mBuffers) + count *
   sizeof(AudioBuffer) bytes. */
typedef struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
} AudioBufferList;

enum {
    kAudioHardwareNotRunningError = AUDIO_FOUR_CHAR_CODE('s', 't', 'o', 'p'),
    kAudioHardwareBadDeviceError = AUDIO_FOUR_CHAR_CODE('!', 'd', 'e', 'v'),
    kAudioHardwareBadStreamError = AUDIO_FOUR_CHAR_CODE('!', 's', 't', 'r')
};

#ifdef __cplusplus
}
#endif
