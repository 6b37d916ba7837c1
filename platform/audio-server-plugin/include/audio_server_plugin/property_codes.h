/*
 * Gives names to the numbers that select what a driver call is about: an object's class, the
 * selector, scope and element of a property address, and the operation of an IO call. The
 * constants share one unnamed enum, so the compiler does not tell a selector from a class or a
 * scope. A selector has meaning only together with the object it is asked of, because some codes
 * serve two kinds of object.
 */
#pragma once
/* The classes, scopes, elements and property selectors of the audio server's objects, and the
   IO operations, as the loopback device publishes them. */

#include "audio_server_plugin/audio_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Each character code starts with an ASCII character, so its top bit is clear and the value also
   fits a signed 32-bit int, as C enumerators traditionally require. */
enum {
    kAudioObjectUnknown = 0,
    /* The plug-in object has this fixed ID, so a host can start here and find boxes and devices
       through the list properties; 0 stands for no object. */
    kAudioObjectPlugInObject = 1,

    /* classes */
    kAudioObjectClassID = AUDIO_FOUR_CHAR_CODE('a', 'o', 'b', 'j'),
    kAudioPlugInClassID = AUDIO_FOUR_CHAR_CODE('a', 'p', 'l', 'g'),
    kAudioBoxClassID = AUDIO_FOUR_CHAR_CODE('a', 'b', 'o', 'x'),
    kAudioDeviceClassID = AUDIO_FOUR_CHAR_CODE('a', 'd', 'e', 'v'),
    kAudioStreamClassID = AUDIO_FOUR_CHAR_CODE('a', 's', 't', 'r'),
    kAudioVolumeControlClassID = AUDIO_FOUR_CHAR_CODE('v', 'l', 'm', 'e'),
    /* The general class behind the volume control, reported as its base class; the toggle class
       plays the same part for mute. */
    kAudioLevelControlClassID = AUDIO_FOUR_CHAR_CODE('l', 'e', 'v', 'l'),
    kAudioMuteControlClassID = AUDIO_FOUR_CHAR_CODE('m', 'u', 't', 'e'),
    kAudioBooleanControlClassID = AUDIO_FOUR_CHAR_CODE('t', 'o', 'g', 'l'),

    /* scopes and elements */
    kAudioObjectPropertyScopeGlobal = AUDIO_FOUR_CHAR_CODE('g', 'l', 'o', 'b'),
    kAudioObjectPropertyScopeInput = AUDIO_FOUR_CHAR_CODE('i', 'n', 'p', 't'),
    kAudioObjectPropertyScopeOutput = AUDIO_FOUR_CHAR_CODE('o', 'u', 't', 'p'),
    /* A pattern for matching scopes, not a place where a property lives. */
    kAudioObjectPropertyScopeWildcard = AUDIO_FOUR_CHAR_CODE('*', '*', '*', '*'),
    /* The PlugInHost property helpers put this element in each address they build; another element
       needs property_data with a full address. */
    kAudioObjectPropertyElementMain = 0,

    /* every object */
    kAudioObjectPropertyBaseClass = AUDIO_FOUR_CHAR_CODE('b', 'c', 'l', 's'),
    kAudioObjectPropertyClass = AUDIO_FOUR_CHAR_CODE('c', 'l', 'a', 's'),
    kAudioObjectPropertyOwner = AUDIO_FOUR_CHAR_CODE('s', 't', 'd', 'v'),
    kAudioObjectPropertyName = AUDIO_FOUR_CHAR_CODE('l', 'n', 'a', 'm'),
    kAudioObjectPropertyModelName = AUDIO_FOUR_CHAR_CODE('l', 'm', 'o', 'd'),
    kAudioObjectPropertyManufacturer = AUDIO_FOUR_CHAR_CODE('l', 'm', 'a', 'k'),
    kAudioObjectPropertyOwnedObjects = AUDIO_FOUR_CHAR_CODE('o', 'w', 'n', 'd'),
    kAudioObjectPropertyIdentify = AUDIO_FOUR_CHAR_CODE('i', 'd', 'e', 'n'),
    kAudioObjectPropertySerialNumber = AUDIO_FOUR_CHAR_CODE('s', 'n', 'u', 'm'),
    kAudioObjectPropertyFirmwareVersion = AUDIO_FOUR_CHAR_CODE('f', 'w', 'v', 'n'),

    /* plug-in */
    kAudioPlugInPropertyBoxList = AUDIO_FOUR_CHAR_CODE('b', 'o', 'x', '#'),
    kAudioPlugInPropertyDeviceList = AUDIO_FOUR_CHAR_CODE('d', 'e', 'v', '#'),
    kAudioPlugInPropertyResourceBundle = AUDIO_FOUR_CHAR_CODE('r', 's', 'r', 'c'),
    /* The UID to look up travels as the qualifier, a CFString reference, and the answer is an
       object ID. PlugInHost::property passes no qualifier, so property_data is the way to ask. */
    kAudioPlugInPropertyTranslateUIDToBox = AUDIO_FOUR_CHAR_CODE('u', 'i', 'd', 'b'),
    kAudioPlugInPropertyTranslateUIDToDevice = AUDIO_FOUR_CHAR_CODE('u', 'i', 'd', 'd'),

    /* box */
    kAudioBoxPropertyBoxUID = AUDIO_FOUR_CHAR_CODE('b', 'u', 'i', 'd'),
    kAudioBoxPropertyTransportType = AUDIO_FOUR_CHAR_CODE('t', 'r', 'a', 'n'),
    kAudioBoxPropertyHasAudio = AUDIO_FOUR_CHAR_CODE('b', 'h', 'a', 'u'),
    kAudioBoxPropertyHasVideo = AUDIO_FOUR_CHAR_CODE('b', 'h', 'v', 'i'),
    kAudioBoxPropertyHasMIDI = AUDIO_FOUR_CHAR_CODE('b', 'h', 'm', 'i'),
    kAudioBoxPropertyIsProtected = AUDIO_FOUR_CHAR_CODE('b', 'p', 'r', 'o'),
    kAudioBoxPropertyAcquired = AUDIO_FOUR_CHAR_CODE('b', 'x', 'o', 'n'),
    kAudioBoxPropertyAcquisitionFailed = AUDIO_FOUR_CHAR_CODE('b', 'x', 'o', 'f'),
    kAudioBoxPropertyDeviceList = AUDIO_FOUR_CHAR_CODE('b', 'd', 'v', '#'),

    /* device */
    kAudioDevicePropertyDeviceUID = AUDIO_FOUR_CHAR_CODE('u', 'i', 'd', ' '),
    kAudioDevicePropertyModelUID = AUDIO_FOUR_CHAR_CODE('m', 'u', 'i', 'd'),
    /* Same number as kAudioBoxPropertyTransportType, so one switch cannot have a case for both;
       dispatch on the object first. */
    kAudioDevicePropertyTransportType = AUDIO_FOUR_CHAR_CODE('t', 'r', 'a', 'n'),
    kAudioDevicePropertyRelatedDevices = AUDIO_FOUR_CHAR_CODE('a', 'k', 'i', 'n'),
    kAudioDevicePropertyClockDomain = AUDIO_FOUR_CHAR_CODE('c', 'l', 'k', 'd'),
    kAudioDevicePropertyDeviceIsAlive = AUDIO_FOUR_CHAR_CODE('l', 'i', 'v', 'n'),
    kAudioDevicePropertyDeviceIsRunning = AUDIO_FOUR_CHAR_CODE('g', 'o', 'i', 'n'),
    kAudioDevicePropertyIsHidden = AUDIO_FOUR_CHAR_CODE('h', 'i', 'd', 'n'),
    kAudioDevicePropertyIcon = AUDIO_FOUR_CHAR_CODE('i', 'c', 'o', 'n'),
    kAudioObjectPropertyControlList = AUDIO_FOUR_CHAR_CODE('c', 't', 'r', 'l'),
    kAudioDevicePropertyNominalSampleRate = AUDIO_FOUR_CHAR_CODE('n', 's', 'r', 't'),
    /* The data is an array of AudioValueRange; a single fixed rate is a range whose minimum equals
       its maximum. */
    kAudioDevicePropertyAvailableNominalSampleRates = AUDIO_FOUR_CHAR_CODE('n', 's', 'r', '#'),
    /* Frames between successive zero time stamps from GetZeroTimeStamp; for example, 4800 frames
       at 48000 Hz put them 100 ms apart. */
    kAudioDevicePropertyZeroTimeStampPeriod = AUDIO_FOUR_CHAR_CODE('r', 'i', 'n', 'g'),
    kAudioDevicePropertyStreams = AUDIO_FOUR_CHAR_CODE('s', 't', 'm', '#'),
    /* Two UInt32 channel numbers, left then right, counted from 1. */
    kAudioDevicePropertyPreferredChannelsForStereo = AUDIO_FOUR_CHAR_CODE('d', 'c', 'h', '2'),
    kAudioDevicePropertyDeviceCanBeDefaultDevice = AUDIO_FOUR_CHAR_CODE('d', 'f', 'l', 't'),
    kAudioDevicePropertyDeviceCanBeDefaultSystemDevice = AUDIO_FOUR_CHAR_CODE('s', 'f', 'l', 't'),
    kAudioDevicePropertyLatency = AUDIO_FOUR_CHAR_CODE('l', 't', 'n', 'c'),
    kAudioDevicePropertySafetyOffset = AUDIO_FOUR_CHAR_CODE('s', 'a', 'f', 't'),
    /* The data is an AudioChannelLayout of variable length; with two descriptions its 52 bytes
       fail the sizeof(T) check of PlugInHost::property, so read it with property_data. */
    kAudioDevicePropertyPreferredChannelLayout = AUDIO_FOUR_CHAR_CODE('s', 'r', 'n', 'd'),

    /* streams */
    kAudioStreamPropertyIsActive = AUDIO_FOUR_CHAR_CODE('s', 'a', 'c', 't'),
    /* 1 for an input stream, 0 for an output stream, seen from the client. */
    kAudioStreamPropertyDirection = AUDIO_FOUR_CHAR_CODE('s', 'd', 'i', 'r'),
    kAudioStreamPropertyTerminalType = AUDIO_FOUR_CHAR_CODE('t', 'e', 'r', 'm'),
    kAudioStreamPropertyStartingChannel = AUDIO_FOUR_CHAR_CODE('s', 'c', 'h', 'n'),
    /* Shares 'ltnc' with the device's latency; a stream's value counts in addition to the
       device's. */
    kAudioStreamPropertyLatency = AUDIO_FOUR_CHAR_CODE('l', 't', 'n', 'c'),
    kAudioStreamPropertyVirtualFormat = AUDIO_FOUR_CHAR_CODE('s', 'f', 'm', 't'),
    kAudioStreamPropertyPhysicalFormat = AUDIO_FOUR_CHAR_CODE('p', 'f', 't', ' '),
    /* Both format lists hold AudioStreamRangedDescription records, whereas the current formats
       above are a single AudioStreamBasicDescription. */
    kAudioStreamPropertyAvailableVirtualFormats = AUDIO_FOUR_CHAR_CODE('s', 'f', 'm', 'a'),
    kAudioStreamPropertyAvailablePhysicalFormats = AUDIO_FOUR_CHAR_CODE('p', 'f', 't', 'a'),

    /* controls */
    kAudioControlPropertyScope = AUDIO_FOUR_CHAR_CODE('c', 's', 'c', 'p'),
    kAudioControlPropertyElement = AUDIO_FOUR_CHAR_CODE('c', 'e', 'l', 'm'),
    /* Runs from 0.0 to 1.0 and describes the same setting as the decibel value, so a change of one
       changes the other. */
    kAudioLevelControlPropertyScalarValue = AUDIO_FOUR_CHAR_CODE('l', 'c', 's', 'v'),
    kAudioLevelControlPropertyDecibelValue = AUDIO_FOUR_CHAR_CODE('l', 'c', 'd', 'v'),
    kAudioLevelControlPropertyDecibelRange = AUDIO_FOUR_CHAR_CODE('l', 'c', 'd', 'r'),
    /* The Float32 to convert arrives in the output buffer and is replaced by the result, so the
       caller must fill that buffer before GetPropertyData. */
    kAudioLevelControlPropertyConvertScalarToDecibels = AUDIO_FOUR_CHAR_CODE('l', 'c', 's', 'd'),
    kAudioLevelControlPropertyConvertDecibelsToScalar = AUDIO_FOUR_CHAR_CODE('l', 'c', 'd', 's'),
    kAudioBooleanControlPropertyValue = AUDIO_FOUR_CHAR_CODE('b', 'c', 'v', 'l'),

    /* values */
    kAudioDeviceTransportTypeVirtual = AUDIO_FOUR_CHAR_CODE('v', 'i', 'r', 't'),
    kAudioStreamTerminalTypeMicrophone = AUDIO_FOUR_CHAR_CODE('m', 'i', 'c', 'r'),
    kAudioStreamTerminalTypeSpeaker = AUDIO_FOUR_CHAR_CODE('s', 'p', 'k', 'r'),

    /* IO operations */
    kAudioServerPlugInIOOperationReadInput = AUDIO_FOUR_CHAR_CODE('r', 'e', 'a', 'd'),
    /* Passed as inOperationID, not in a property address. The code is spelled 'rite', so searching
       logs for 'writ' will not find it. */
    kAudioServerPlugInIOOperationWriteMix = AUDIO_FOUR_CHAR_CODE('r', 'i', 't', 'e')
};

#ifdef __cplusplus
}
#endif
