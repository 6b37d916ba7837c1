#include "driver_state.hpp"

#include "audio_server_plugin/host_clock.h"
#include "entry_points.hpp"

AudioServerPlugInDriverInterface gAudioServerPlugInDriverInterface = {
    nullptr,
    VeltranoAudio_QueryInterface,
    VeltranoAudio_AddRef,
    VeltranoAudio_Release,
    VeltranoAudio_Initialize,
    VeltranoAudio_CreateDevice,
    VeltranoAudio_DestroyDevice,
    VeltranoAudio_AddDeviceClient,
    VeltranoAudio_RemoveDeviceClient,
    VeltranoAudio_PerformDeviceConfigurationChange,
    VeltranoAudio_AbortDeviceConfigurationChange,
    VeltranoAudio_HasProperty,
    VeltranoAudio_IsPropertySettable,
    VeltranoAudio_GetPropertyDataSize,
    VeltranoAudio_GetPropertyData,
    VeltranoAudio_SetPropertyData,
    VeltranoAudio_StartIO,
    VeltranoAudio_StopIO,
    VeltranoAudio_GetZeroTimeStamp,
    VeltranoAudio_WillDoIOOperation,
    VeltranoAudio_BeginIOOperation,
    VeltranoAudio_DoIOOperation,
    VeltranoAudio_EndIOOperation,
};
AudioServerPlugInDriverInterface* gAudioServerPlugInDriverInterfacePtr =
    &gAudioServerPlugInDriverInterface;
pthread_mutex_t gPlugIn_StateMutex = PTHREAD_MUTEX_INITIALIZER;
UInt32 gPlugIn_RefCount = 0;
std::atomic<AudioServerPlugInHostRef> gPlugIn_Host{nullptr};
bool gBox_Acquired = true;
CFStringRef gBox_Name = nullptr;
Float64 gDevice_SampleRate = veltrano::kInitialSampleRate;
std::atomic<Float64> gDevice_HostTicksPerFrame{0.0};
bool gStream_Input_IsActive = true;
bool gStream_Output_IsActive = true;
std::atomic<Float32> gVolume_Master_Value{1.0f};
std::atomic<bool> gMute_Master_Value{false};
std::atomic<UInt64> gDevice_IOIsRunning{0};
pthread_mutex_t gDevice_IOMutex = PTHREAD_MUTEX_INITIALIZER;

namespace veltrano {

AudioServerPlugInDriverRef driver_reference() { return &gAudioServerPlugInDriverInterfacePtr; }

bool is_our_driver(const void* driver) { return driver == &gAudioServerPlugInDriverInterfacePtr; }

StateLock::StateLock() { pthread_mutex_lock(&gPlugIn_StateMutex); }

StateLock::~StateLock() { pthread_mutex_unlock(&gPlugIn_StateMutex); }

bool is_supported_rate(Float64 rate) {
    for (Float64 supported : {8000.0, 16000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                              192000.0, 352800.0, 384000.0, 705600.0, 768000.0})
        if (rate == supported) return true;
    return false;
}

AudioStreamBasicDescription stream_format(Float64 rate) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    format.mBytesPerPacket = 8;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 8;
    format.mChannelsPerFrame = kChannelCount;
    format.mBitsPerChannel = 32;
    return format;
}

Float64 host_ticks_per_frame(Float64 rate) {
    mach_timebase_info_data_t base{1, 1};
    mach_timebase_info(&base);
    const Float64 ticks_per_second = 1000000000.0 * base.denom / base.numer;
    return ticks_per_second / rate;
}

}  // namespace veltrano
