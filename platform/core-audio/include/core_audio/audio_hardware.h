#pragma once
/* The HAL's object calls: the system object, its devices and their streams answer properties by
   address; IO procedures run on a device's IO thread once it is started. Object IDs follow the
   configuration's order and are the same in every process that reads it. */

#include "audio_server_plugin/property_codes.h"
#include "core_audio/core_audio_types.h"
#include "dispatch_lite/dispatch.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CORE_AUDIO_EXPORT __attribute__((visibility("default")))

enum {
    kAudioObjectSystemObject = 1,
    kAudioObjectPropertyElementWildcard = 0xFFFFFFFFu,
    kAudioObjectPropertySelectorWildcard = AUDIO_FOUR_CHAR_CODE('*', '*', '*', '*'),

    /* the system object */
    kAudioHardwarePropertyDevices = AUDIO_FOUR_CHAR_CODE('d', 'e', 'v', '#'),
    kAudioHardwarePropertyDefaultInputDevice = AUDIO_FOUR_CHAR_CODE('d', 'I', 'n', ' '),
    kAudioHardwarePropertyDefaultOutputDevice = AUDIO_FOUR_CHAR_CODE('d', 'O', 'u', 't'),
    kAudioHardwarePropertyDefaultSystemOutputDevice = AUDIO_FOUR_CHAR_CODE('s', 'O', 'u', 't'),

    /* devices (scope input or output where a direction matters) */
    kAudioDevicePropertyDeviceName = AUDIO_FOUR_CHAR_CODE('n', 'a', 'm', 'e'),
    kAudioDevicePropertyStreamFormat = AUDIO_FOUR_CHAR_CODE('s', 'f', 'm', 't'),
    kAudioDevicePropertyBufferFrameSize = AUDIO_FOUR_CHAR_CODE('f', 's', 'i', 'z'),
    kAudioDevicePropertyStreamConfiguration = AUDIO_FOUR_CHAR_CODE('s', 'l', 'a', 'y'),
    kAudioDevicePropertyVolumeScalar = AUDIO_FOUR_CHAR_CODE('v', 'o', 'l', 'm'),
    kAudioHardwareServiceDeviceProperty_VirtualMainVolume =
        AUDIO_FOUR_CHAR_CODE('v', 'm', 'v', 'c'),

    kAudioDevicePropertyScopeInput = kAudioObjectPropertyScopeInput,
    kAudioDevicePropertyScopeOutput = kAudioObjectPropertyScopeOutput
};

/* Whether the object has the property. */
CORE_AUDIO_EXPORT Boolean AudioObjectHasProperty(AudioObjectID object,
                                                 const AudioObjectPropertyAddress* address);
/* Whether the property can be set, in *settable. */
CORE_AUDIO_EXPORT OSStatus AudioObjectIsPropertySettable(AudioObjectID object,
                                                         const AudioObjectPropertyAddress* address,
                                                         Boolean* settable);
CORE_AUDIO_EXPORT OSStatus AudioObjectGetPropertyDataSize(AudioObjectID object,
                                                          const AudioObjectPropertyAddress* address,
                                                          UInt32 qualifier_size,
                                                          const void* qualifier, UInt32* data_size);
/* Fills data with at most *data_size bytes and sets *data_size to what it wrote. A list is cut
   to the room; a fixed-size value that finds too little room fails with '!siz'. */
CORE_AUDIO_EXPORT OSStatus AudioObjectGetPropertyData(AudioObjectID object,
                                                      const AudioObjectPropertyAddress* address,
                                                      UInt32 qualifier_size, const void* qualifier,
                                                      UInt32* data_size, void* data);
CORE_AUDIO_EXPORT OSStatus AudioObjectSetPropertyData(AudioObjectID object,
                                                      const AudioObjectPropertyAddress* address,
                                                      UInt32 qualifier_size, const void* qualifier,
                                                      UInt32 data_size, const void* data);

/* The work of one IO cycle of a device: the input read at input_time (NULL list for a device
   without input) and the output to fill, played at output_time (NULL for a device without
   output). Runs on the device's IO thread. */
typedef OSStatus (*AudioDeviceIOProc)(AudioObjectID device, const AudioTimeStamp* now,
                                      const AudioBufferList* input_data,
                                      const AudioTimeStamp* input_time,
                                      AudioBufferList* output_data,
                                      const AudioTimeStamp* output_time, void* client_data);
typedef AudioDeviceIOProc AudioDeviceIOProcID;

/* Registers an IO procedure with the device; the procedure runs once it is started. */
CORE_AUDIO_EXPORT OSStatus AudioDeviceCreateIOProcID(AudioObjectID device, AudioDeviceIOProc proc,
                                                     void* client_data,
                                                     AudioDeviceIOProcID* proc_id);
/* Stops and removes it; it is not running once this returns (unless called from it). */
CORE_AUDIO_EXPORT OSStatus AudioDeviceDestroyIOProcID(AudioObjectID device,
                                                      AudioDeviceIOProcID proc_id);
/* Starts the procedure; the first started one starts the device's IO thread. */
CORE_AUDIO_EXPORT OSStatus AudioDeviceStart(AudioObjectID device, AudioDeviceIOProcID proc_id);
/* Stops it; the last stop ends the device's IO thread. */
CORE_AUDIO_EXPORT OSStatus AudioDeviceStop(AudioObjectID device, AudioDeviceIOProcID proc_id);
/* The running device's clock now: sample time, host time and rate scalar ('stop' when the device
   is not running). */
CORE_AUDIO_EXPORT OSStatus AudioDeviceGetCurrentTime(AudioObjectID device, AudioTimeStamp* time);

/* A listener in place of the platform's block: invoke(context, count, addresses) runs on the
   queue the listener was added with. The caller keeps it alive until it is removed. */
typedef struct AudioObjectPropertyListenerBlockLiteral {
    void (*invoke)(void* context, UInt32 number_addresses,
                   const AudioObjectPropertyAddress* addresses);
    void* context;
} AudioObjectPropertyListenerBlockLiteral;
typedef const AudioObjectPropertyListenerBlockLiteral* AudioObjectPropertyListenerBlock;

/* Adds the listener for the address (wildcards match any selector, scope or element); a change
   of a matching property queues one call of it on the queue. */
CORE_AUDIO_EXPORT OSStatus AudioObjectAddPropertyListenerBlock(
    AudioObjectID object, const AudioObjectPropertyAddress* address, dispatch_queue_t queue,
    AudioObjectPropertyListenerBlock listener);
/* Removes the listener added with the same object, address, queue and listener ('nope' when
   there is none); once it returns the listener is not called again. */
CORE_AUDIO_EXPORT OSStatus AudioObjectRemovePropertyListenerBlock(
    AudioObjectID object, const AudioObjectPropertyAddress* address, dispatch_queue_t queue,
    AudioObjectPropertyListenerBlock listener);

#ifdef __cplusplus
}
#endif
