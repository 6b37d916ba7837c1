#pragma once
// The driver's entry points, in the slot order of its table (driver_state.cpp).

#include "audio_server_plugin/plugin_interface.h"

HRESULT VeltranoAudio_QueryInterface(void* inDriver, REFIID inUUID, LPVOID* outInterface);
ULONG VeltranoAudio_AddRef(void* inDriver);
ULONG VeltranoAudio_Release(void* inDriver);
OSStatus VeltranoAudio_Initialize(AudioServerPlugInDriverRef inDriver,
                                  AudioServerPlugInHostRef inHost);
OSStatus VeltranoAudio_CreateDevice(AudioServerPlugInDriverRef inDriver,
                                    CFDictionaryRef inDescription,
                                    const AudioServerPlugInClientInfo* inClientInfo,
                                    AudioObjectID* outDeviceObjectID);
OSStatus VeltranoAudio_DestroyDevice(AudioServerPlugInDriverRef inDriver,
                                     AudioObjectID inDeviceObjectID);
OSStatus VeltranoAudio_AddDeviceClient(AudioServerPlugInDriverRef inDriver,
                                       AudioObjectID inDeviceObjectID,
                                       const AudioServerPlugInClientInfo* inClientInfo);
OSStatus VeltranoAudio_RemoveDeviceClient(AudioServerPlugInDriverRef inDriver,
                                          AudioObjectID inDeviceObjectID,
                                          const AudioServerPlugInClientInfo* inClientInfo);
OSStatus VeltranoAudio_PerformDeviceConfigurationChange(AudioServerPlugInDriverRef inDriver,
                                                        AudioObjectID inDeviceObjectID,
                                                        UInt64 inChangeAction, void* inChangeInfo);
OSStatus VeltranoAudio_AbortDeviceConfigurationChange(AudioServerPlugInDriverRef inDriver,
                                                      AudioObjectID inDeviceObjectID,
                                                      UInt64 inChangeAction, void* inChangeInfo);
Boolean VeltranoAudio_HasProperty(AudioServerPlugInDriverRef inDriver, AudioObjectID inObjectID,
                                  pid_t inClientProcessID,
                                  const AudioObjectPropertyAddress* inAddress);
OSStatus VeltranoAudio_IsPropertySettable(AudioServerPlugInDriverRef inDriver,
                                          AudioObjectID inObjectID, pid_t inClientProcessID,
                                          const AudioObjectPropertyAddress* inAddress,
                                          Boolean* outIsSettable);
OSStatus VeltranoAudio_GetPropertyDataSize(AudioServerPlugInDriverRef inDriver,
                                           AudioObjectID inObjectID, pid_t inClientProcessID,
                                           const AudioObjectPropertyAddress* inAddress,
                                           UInt32 inQualifierDataSize, const void* inQualifierData,
                                           UInt32* outDataSize);
OSStatus VeltranoAudio_GetPropertyData(AudioServerPlugInDriverRef inDriver,
                                       AudioObjectID inObjectID, pid_t inClientProcessID,
                                       const AudioObjectPropertyAddress* inAddress,
                                       UInt32 inQualifierDataSize, const void* inQualifierData,
                                       UInt32 inDataSize, UInt32* outDataSize, void* outData);
OSStatus VeltranoAudio_SetPropertyData(AudioServerPlugInDriverRef inDriver,
                                       AudioObjectID inObjectID, pid_t inClientProcessID,
                                       const AudioObjectPropertyAddress* inAddress,
                                       UInt32 inQualifierDataSize, const void* inQualifierData,
                                       UInt32 inDataSize, const void* inData);
OSStatus VeltranoAudio_StartIO(AudioServerPlugInDriverRef inDriver, AudioObjectID inDeviceObjectID,
                               UInt32 inClientID);
OSStatus VeltranoAudio_StopIO(AudioServerPlugInDriverRef inDriver, AudioObjectID inDeviceObjectID,
                              UInt32 inClientID);
OSStatus VeltranoAudio_GetZeroTimeStamp(AudioServerPlugInDriverRef inDriver,
                                        AudioObjectID inDeviceObjectID, UInt32 inClientID,
                                        Float64* outSampleTime, UInt64* outHostTime,
                                        UInt64* outSeed);
OSStatus VeltranoAudio_WillDoIOOperation(AudioServerPlugInDriverRef inDriver,
                                         AudioObjectID inDeviceObjectID, UInt32 inClientID,
                                         UInt32 inOperationID, Boolean* outWillDo,
                                         Boolean* outWillDoInPlace);
OSStatus VeltranoAudio_BeginIOOperation(AudioServerPlugInDriverRef inDriver,
                                        AudioObjectID inDeviceObjectID, UInt32 inClientID,
                                        UInt32 inOperationID, UInt32 inIOBufferFrameSize,
                                        const AudioServerPlugInIOCycleInfo* inIOCycleInfo);
OSStatus VeltranoAudio_DoIOOperation(AudioServerPlugInDriverRef inDriver,
                                     AudioObjectID inDeviceObjectID, AudioObjectID inStreamObjectID,
                                     UInt32 inClientID, UInt32 inOperationID,
                                     UInt32 inIOBufferFrameSize,
                                     const AudioServerPlugInIOCycleInfo* inIOCycleInfo,
                                     void* ioMainBuffer, void* ioSecondaryBuffer);
OSStatus VeltranoAudio_EndIOOperation(AudioServerPlugInDriverRef inDriver,
                                      AudioObjectID inDeviceObjectID, UInt32 inClientID,
                                      UInt32 inOperationID, UInt32 inIOBufferFrameSize,
                                      const AudioServerPlugInIOCycleInfo* inIOCycleInfo);
