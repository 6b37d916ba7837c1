/*
 * Declares a C interface for moving audio through units, used alone or joined in a graph. A client
 * finds a component by description, makes an instance, configures it by property, scope and
 * element, then initializes and starts it; a graph takes the same descriptions as nodes and hands
 * out the unit behind a node. Samples move through render callbacks or by a direct pull with
 * AudioUnitRender. Apart from the component search, the calls report failure through their
 * OSStatus.
 */
#pragma once
/* The audio units the play-through engine builds on the HAL: the HAL output unit (input and
   output on one device, with the conversion between the device's stream format and the
   client's), the default output unit, a Varispeed format converter and the graph that joins
   them. Units and graphs are handles looked up in tables of live objects; an unknown handle is
   kAudio_ParamError. Device IO runs on the device's IO thread through its IO procedure. */

#include "core_audio/audio_hardware.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UInt32 OSType;

/* Zero the whole struct before filling it in: leftover bytes in a field would narrow the match
   instead of leaving it open. */
typedef struct AudioComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
} AudioComponentDescription;

/* The opaque structs are distinct types, so the compiler refuses a graph where a unit is expected. */
typedef struct OpaqueAudioComponent* AudioComponent;
typedef struct OpaqueAudioComponentInstance* AudioComponentInstance;
/* The same type as an instance, so what AudioComponentInstanceNew delivers goes to the unit calls
   without a cast. */
typedef AudioComponentInstance AudioUnit;
typedef struct OpaqueAUGraph* AUGraph;
/* A number, not a pointer; the calls that take a node take its graph as well. */
typedef SInt32 AUNode;

/* The ID, scope and element types are all plain UInt32, so the compiler does not notice two of
   them passed in the wrong order. */
typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;
typedef UInt32 AudioUnitRenderActionFlags;

/* inRefCon is the pointer registered beside the function. On the platform, an input callback gets
   NULL in ioData and fetches the samples itself with AudioUnitRender. */
typedef OSStatus (*AURenderCallback)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                     const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                                     UInt32 inNumberFrames, AudioBufferList* ioData);

/* The value set for both the render callback and the input callback property. The context is a
   bare pointer, so its object must outlive the callbacks. */
typedef struct AURenderCallbackStruct {
    AURenderCallback inputProc;
    void* inputProcRefCon;
} AURenderCallbackStruct;

enum {
    kAudioUnitType_Output = AUDIO_FOUR_CHAR_CODE('a', 'u', 'o', 'u'),
    kAudioUnitType_FormatConverter = AUDIO_FOUR_CHAR_CODE('a', 'u', 'f', 'c'),
    kAudioUnitSubType_HALOutput = AUDIO_FOUR_CHAR_CODE('a', 'h', 'a', 'l'),
    kAudioUnitSubType_DefaultOutput = AUDIO_FOUR_CHAR_CODE('d', 'e', 'f', ' '),
    kAudioUnitSubType_Varispeed = AUDIO_FOUR_CHAR_CODE('v', 'a', 'r', 'i'),
    kAudioUnitManufacturer_Apple = AUDIO_FOUR_CHAR_CODE('a', 'p', 'p', 'l'),

    /* On the platform's HAL output unit, element 1 is the input side and element 0 the output
       side. The client's format for captured samples is therefore set on the output scope of
       element 1, and that of the samples it plays on the input scope of element 0. */
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,

    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioOutputUnitProperty_CurrentDevice = 2000,
    kAudioOutputUnitProperty_IsRunning = 2001,
    /* The platform wants this set before the unit is initialized. Capture alone takes 1 on input
       scope, element 1, and 0 on output scope, element 0. */
    kAudioOutputUnitProperty_EnableIO = 2003,
    kAudioOutputUnitProperty_SetInputCallback = 2005,
    kAudioOutputUnitProperty_StartTimestampsAtZero = 2007,

    /* A rate of 1.0 leaves the speed alone; 2.0 consumes input twice as fast and raises the pitch
       an octave. */
    kVarispeedParam_PlaybackRate = 0,

    /* When set, each AudioBuffer holds one channel and the format's byte counts cover that one
       channel: 32-bit stereo has 4 bytes per frame in each of two buffers, against 8 in a single
       interleaved buffer. */
    kAudioFormatFlagIsNonInterleaved = 1u << 5,

    kAudio_ParamError = -50,
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_Initialized = -10849,
    kAUGraphErr_NodeNotFound = -10860,
    kAUGraphErr_InvalidConnection = -10861,
    kAUGraphErr_OutputNodeErr = -10862,
    /* Equal to kAudioUnitErr_CannotDoInCurrentContext, so one switch cannot have a case for both. */
    kAUGraphErr_CannotDoInCurrentContext = -10863
};

/* The next component after inComponent (NULL: the first) matching the description; a zero
   field matches any value. The HAL output unit is missing while VIRAV_CORE_AUDIO_HIDE_HAL is
   set (a machine without it). */
CORE_AUDIO_EXPORT AudioComponent AudioComponentFindNext(AudioComponent inComponent,
                                                        const AudioComponentDescription* inDesc);
CORE_AUDIO_EXPORT OSStatus AudioComponentInstanceNew(AudioComponent inComponent,
                                                     AudioComponentInstance* outInstance);

CORE_AUDIO_EXPORT OSStatus AudioUnitInitialize(AudioUnit inUnit);
/* By the platform's convention, ioDataSize goes in as the room at outData and comes back as the
   size of the value. */
CORE_AUDIO_EXPORT OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID,
                                                AudioUnitScope inScope, AudioUnitElement inElement,
                                                void* outData, UInt32* ioDataSize);
CORE_AUDIO_EXPORT OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID,
                                                AudioUnitScope inScope, AudioUnitElement inElement,
                                                const void* inData, UInt32 inDataSize);
CORE_AUDIO_EXPORT OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID,
                                                 AudioUnitScope inScope, AudioUnitElement inElement,
                                                 AudioUnitParameterValue* outValue);
CORE_AUDIO_EXPORT OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID,
                                                 AudioUnitScope inScope, AudioUnitElement inElement,
                                                 AudioUnitParameterValue inValue,
                                                 UInt32 inBufferOffsetInFrames);
/* Fills ioData with inNumberFrames frames of the bus; buffers with NULL data get the unit's. */
CORE_AUDIO_EXPORT OSStatus AudioUnitRender(AudioUnit inUnit,
                                           AudioUnitRenderActionFlags* ioActionFlags,
                                           const AudioTimeStamp* inTimeStamp,
                                           UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                                           AudioBufferList* ioData);
CORE_AUDIO_EXPORT OSStatus AudioOutputUnitStart(AudioUnit ci);
CORE_AUDIO_EXPORT OSStatus AudioOutputUnitStop(AudioUnit ci);

/* The platform's usual order is to create the graph, add nodes, open it, fetch and configure the
   units, connect, initialize and start. Opening creates the units, so AUGraphNodeInfo has none to
   give before that. */
CORE_AUDIO_EXPORT OSStatus NewAUGraph(AUGraph* outGraph);
CORE_AUDIO_EXPORT OSStatus AUGraphOpen(AUGraph inGraph);
CORE_AUDIO_EXPORT OSStatus AUGraphAddNode(AUGraph inGraph,
                                          const AudioComponentDescription* inDescription,
                                          AUNode* outNode);
CORE_AUDIO_EXPORT OSStatus AUGraphNodeInfo(AUGraph inGraph, AUNode inNode,
                                           AudioComponentDescription* outDescription,
                                           AudioUnit* outAudioUnit);
CORE_AUDIO_EXPORT OSStatus AUGraphConnectNodeInput(AUGraph inGraph, AUNode inSourceNode,
                                                   UInt32 inSourceOutputNumber, AUNode inDestNode,
                                                   UInt32 inDestInputNumber);
CORE_AUDIO_EXPORT OSStatus AUGraphInitialize(AUGraph inGraph);
CORE_AUDIO_EXPORT OSStatus AUGraphStart(AUGraph inGraph);
CORE_AUDIO_EXPORT OSStatus AUGraphStop(AUGraph inGraph);
CORE_AUDIO_EXPORT OSStatus AUGraphIsRunning(AUGraph inGraph, Boolean* outIsRunning);

#ifdef __cplusplus
}
#endif
