#pragma once
// The loopback driver's state: the fixed object tree, the identity texts, and the process-wide
// statics behind every entry point, guarded by the state lock unless marked otherwise. The
// values that the IO path reads without a lock (volume, mute, the count of started clients,
// host ticks per frame) are atomics read with relaxed order.

#include <pthread.h>

#include <atomic>

#include "audio_server_plugin/plugin_interface.h"
#include "core_foundation_lite/core_foundation.h"

namespace veltrano {

enum : AudioObjectID {
    kObjectID_PlugIn = 1,
    kObjectID_Box = 2,
    kObjectID_Device = 3,
    kObjectID_Stream_Input = 4,
    kObjectID_Volume_Input_Master = 5,
    kObjectID_Mute_Input_Master = 6,
    kObjectID_Stream_Output = 7,
    kObjectID_Volume_Output_Master = 8,
    kObjectID_Mute_Output_Master = 9,
};

constexpr UInt32 kChannelCount = 2;
constexpr UInt32 kZeroTimeStampPeriod = 16384;  // frames: the device's 'ring'
constexpr Float64 kInitialSampleRate = 48000.0;
constexpr const char* kDeviceUIDFormat = "VeltranoAudio%ich_UID";
constexpr const char* kDeviceModelUIDFormat = "VeltranoAudio%ich_ModelUID";
constexpr const char* kBoxDefaultName = "VeltranoAudio Box";
constexpr const char* kBundleIdentifier = "com.veltrano.mac.audio.driver";
constexpr const char* kBoxAcquiredKey = "box acquired";

// The driver reference handed to the host, and whether an entry point was given it.
AudioServerPlugInDriverRef driver_reference();
bool is_our_driver(const void* driver);

// Holds the state lock for a scope.
class StateLock {
  public:
    StateLock();
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;
};

// Whether the rate is one of the twelve the device takes.
bool is_supported_rate(Float64 rate);
// The device's only stream format at the rate: two interleaved 32-bit float channels.
AudioStreamBasicDescription stream_format(Float64 rate);
// 1e9 x denominator / numerator of the host time base, over the rate.
Float64 host_ticks_per_frame(Float64 rate);

}  // namespace veltrano

extern AudioServerPlugInDriverInterface gAudioServerPlugInDriverInterface;
extern AudioServerPlugInDriverInterface* gAudioServerPlugInDriverInterfacePtr;
extern pthread_mutex_t gPlugIn_StateMutex;
extern UInt32 gPlugIn_RefCount;
extern std::atomic<AudioServerPlugInHostRef> gPlugIn_Host;
extern bool gBox_Acquired;
extern CFStringRef gBox_Name;
extern Float64 gDevice_SampleRate;
extern std::atomic<Float64> gDevice_HostTicksPerFrame;
extern bool gStream_Input_IsActive;
extern bool gStream_Output_IsActive;
extern std::atomic<Float32> gVolume_Master_Value;
extern std::atomic<bool> gMute_Master_Value;
extern std::atomic<UInt64> gDevice_IOIsRunning;
extern pthread_mutex_t gDevice_IOMutex;
