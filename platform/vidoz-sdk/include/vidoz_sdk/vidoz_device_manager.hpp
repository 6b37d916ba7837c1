#pragma once
// The device managers: collections of the machine's cameras, speakers and microphones, each
// named by a name and an id in buffers of MAX_DEVICE_ID_LENGTH bytes, the current device, and
// the volumes (0 to 255) and mutes of the current playback and recording devices. A collection
// is a snapshot of the devices when it was made, ended by release().

#include "vidoz_sdk/vidoz_base.hpp"

namespace vidoz::rtc {

inline constexpr int MAX_DEVICE_ID_LENGTH = 512;

class IDeviceCollection : public IInterface {
  public:
    virtual int getCount() = 0;
    // Fills both buffers (MAX_DEVICE_ID_LENGTH bytes each) with terminated texts.
    virtual int getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH],
                          char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int getDefaultDevice(char deviceName[MAX_DEVICE_ID_LENGTH],
                                 char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
};

using IVideoDeviceCollection = IDeviceCollection;

// The application's own output, set through a playback or recording collection.
class IAudioDeviceCollection : public IDeviceCollection {
  public:
    // 0 to 255.
    virtual int setApplicationVolume(int volume) = 0;
    virtual int setApplicationMute(bool mute) = 0;
};

class IVideoDeviceManager : public IInterface {
  public:
    virtual IVideoDeviceCollection* enumerateVideoDevices() = 0;
    virtual int setDevice(const char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int getDevice(char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
};

class IAudioDeviceManager : public IInterface {
  public:
    virtual IAudioDeviceCollection* enumeratePlaybackDevices() = 0;
    virtual IAudioDeviceCollection* enumerateRecordingDevices() = 0;
    virtual int setPlaybackDevice(const char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int getPlaybackDevice(char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int setRecordingDevice(const char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int getRecordingDevice(char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int setPlaybackDeviceVolume(int volume) = 0;
    virtual int getPlaybackDeviceVolume(int* volume) = 0;
    virtual int setPlaybackDeviceMute(bool mute) = 0;
    virtual int getPlaybackDeviceMute(bool* mute) = 0;
    virtual int setRecordingDeviceVolume(int volume) = 0;
    virtual int getRecordingDeviceVolume(int* volume) = 0;
    virtual int setRecordingDeviceMute(bool mute) = 0;
    virtual int getRecordingDeviceMute(bool* mute) = 0;
};

// Raw engine parameters: one JSON object of settings.
class IVidozParameter : public IInterface {
  public:
    virtual int setParameters(const char* parameters) = 0;
};

}  // namespace vidoz::rtc
