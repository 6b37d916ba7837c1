/*
 * Plain C records that the driver's and the host's function tables pass by pointer, so field order
 * and width are the binary contract between both sides. Codes made with AUDIO_FOUR_CHAR_CODE are
 * constant expressions, usable as enumerators and compared as integers. The property address
 * selects a value; the other records are mostly the data such values carry.
 */
#pragma once
/* The value types of the audio server's object model: status codes, object IDs, property
   addresses, stream formats and ranges, channel layouts and time stamps. */

#include "core_foundation_lite/cf_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A four-character code: the big-endian 32-bit value of the four characters. */
#define AUDIO_FOUR_CHAR_CODE(a, b, c, d)                                             \
    ((UInt32)(UInt8)(a) << 24 | (UInt32)(UInt8)(b) << 16 | (UInt32)(UInt8)(c) << 8 | \
     (UInt32)(UInt8)(d))

typedef SInt32 OSStatus;
typedef UInt32 AudioObjectID;
typedef UInt32 AudioClassID;
typedef UInt32 AudioObjectPropertySelector;
typedef UInt32 AudioObjectPropertyScope;
typedef UInt32 AudioObjectPropertyElement;

/* PlugInHost fills this positionally as {selector, scope, element}; all three members are UInt32,
   so reordering them would still compile but ask for the wrong property. */
typedef struct AudioObjectPropertyAddress {
    AudioObjectPropertySelector mSelector;
    AudioObjectPropertyScope mScope;
    AudioObjectPropertyElement mElement;
} AudioObjectPropertyAddress;

typedef struct AudioValueRange {
    Float64 mMinimum;
    Float64 mMaximum;
} AudioValueRange;

typedef UInt32 AudioFormatID;
typedef UInt32 AudioFormatFlags;

/* For packed interleaved PCM the sizes must agree: 2 channels of 32 bits give 8 bytes per frame
   and, at 1 frame per packet, 8 bytes per packet. */
typedef struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    AudioFormatID mFormatID;
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
} AudioStreamBasicDescription;

typedef struct AudioStreamRangedDescription {
    AudioStreamBasicDescription mFormat;
    AudioValueRange mSampleRateRange;
} AudioStreamRangedDescription;

enum {
    kAudioFormatLinearPCM = AUDIO_FOUR_CHAR_CODE('l', 'p', 'c', 'm'),
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsPacked = 1u << 3
};

typedef UInt32 AudioChannelLabel;
typedef UInt32 AudioChannelLayoutTag;
typedef UInt32 AudioChannelBitmap;
typedef UInt32 AudioChannelFlags;

typedef struct AudioChannelDescription {
    AudioChannelLabel mChannelLabel;
    AudioChannelFlags mChannelFlags;
    Float32 mCoordinates[3];
} AudioChannelDescription;

/* A layout with its channel descriptions following it: offsetof(AudioChannelLayout,
   mChannelDescriptions) + count * sizeof(AudioChannelDescription) bytes. */
typedef struct AudioChannelLayout {
    AudioChannelLayoutTag mChannelLayoutTag;
    AudioChannelBitmap mChannelBitmap;
    UInt32 mNumberChannelDescriptions;
    /* Declared with one element but sized by the count: two channels need 12 + 2 * 20 = 52 bytes,
       while sizeof gives 32. */
    AudioChannelDescription mChannelDescriptions[1];
} AudioChannelLayout;

enum {
    kAudioChannelLayoutTag_UseChannelDescriptions = 0,
    kAudioChannelLabel_Left = 1,
    kAudioChannelLabel_Right = 2
};

typedef struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    UInt32 mFlags;
    UInt32 mReserved;
} AudioTimeStamp;

/* Bits of mFlags telling which fields hold a value; sample and host time together are 3. */
enum {
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
    kAudioTimeStampRateScalarValid = 1u << 2
};

#ifdef __cplusplus
}
#endif
