#pragma once
// Interim buffer list until the stand-in's headers land.

#include "audio_server_plugin/audio_types.h"

extern "C" {
typedef struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
} AudioBuffer;

typedef struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
} AudioBufferList;
}
