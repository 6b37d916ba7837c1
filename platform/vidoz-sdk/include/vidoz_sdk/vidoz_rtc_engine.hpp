#pragma once
// The engine: one per process at a time. createVidozRtcEngine hands out the process's engine,
// initialize makes it usable, the static release ends it (with sync true every engine thread has
// ended and nothing is called back when it returns). Calls answer 0 or a negative code; channel
// results arrive later on the engine's event thread.

#include "vidoz_sdk/vidoz_device_manager.hpp"
#include "vidoz_sdk/vidoz_event_handler.hpp"
#include "vidoz_sdk/vidoz_media_engine.hpp"
#include "vidoz_sdk/vidoz_rtc_types.hpp"
#include "vidoz_sdk/vidoz_screen_capture.hpp"

namespace vidoz::rtc {

class VIDOZ_SDK_API IRtcEngine {
  public:
    static void release(bool sync = false);

    virtual int initialize(const RtcEngineContext& context) = 0;
    virtual int queryInterface(INTERFACE_ID_TYPE iid, void** inter) = 0;
    virtual const char* getVersion(int* build) = 0;

    virtual int setChannelProfile(CHANNEL_PROFILE_TYPE profile) = 0;
    virtual int setClientRole(CLIENT_ROLE_TYPE role) = 0;
    virtual int joinChannel(const char* token, const char* channelId, uid_t uid,
                            const ChannelMediaOptions& options) = 0;
    virtual int updateChannelMediaOptions(const ChannelMediaOptions& options) = 0;
    virtual int leaveChannel(const LeaveChannelOptions& options) = 0;

    virtual int enableVideo() = 0;
    virtual int disableVideo() = 0;
    virtual int enableLocalVideo(bool enabled) = 0;
    virtual int muteLocalVideoStream(bool mute) = 0;
    virtual int enableAudio() = 0;
    virtual int disableAudio() = 0;
    virtual int enableLocalAudio(bool enabled) = 0;
    virtual int muteLocalAudioStream(bool mute) = 0;

    virtual int startCameraCapture(media::VIDEO_SOURCE_TYPE sourceType,
                                   const CameraCapturerConfiguration& config) = 0;
    virtual int stopCameraCapture(media::VIDEO_SOURCE_TYPE sourceType) = 0;
    // The screens and windows that can be shared; null before initialize. Icons and thumbnails
    // come at most at the asked sizes (none for 0 by 0).
    virtual IScreenCaptureSourceList* getScreenCaptureSources(const SIZE& thumbSize,
                                                              const SIZE& iconSize,
                                                              bool includeScreen) = 0;
    // Both capture into the primary screen source.
    virtual int startScreenCaptureByDisplayId(std::uint32_t displayId, const Rectangle& regionRect,
                                              const ScreenCaptureParameters& captureParams) = 0;
    virtual int startScreenCaptureByWindowId(view_t windowId, const Rectangle& regionRect,
                                             const ScreenCaptureParameters& captureParams) = 0;
    virtual int startScreenCapture(media::VIDEO_SOURCE_TYPE sourceType,
                                   const ScreenCaptureConfiguration& config) = 0;
    virtual int stopScreenCapture(media::VIDEO_SOURCE_TYPE sourceType) = 0;
    virtual int setCameraCapturerConfiguration(const CameraCapturerConfiguration& config) = 0;
    virtual int setCameraDeviceOrientation(media::VIDEO_SOURCE_TYPE type,
                                           VIDEO_ORIENTATION orientation) = 0;
    virtual int setScreenCaptureOrientation(media::VIDEO_SOURCE_TYPE type,
                                            VIDEO_ORIENTATION orientation) = 0;
    virtual int setVideoEncoderConfiguration(const VideoEncoderConfiguration& config) = 0;

    // A null device name takes the default playback device.
    virtual int enableLoopbackRecording(bool enabled, const char* deviceName) = 0;
    // 0 to 100.
    virtual int adjustLoopbackRecordingVolume(int volume) = 0;
    // An interval of 0 or less turns the reports off, else at least 10 ms; smooth 0 to 10.
    virtual int enableAudioVolumeIndication(int interval, int smooth, bool reportVad) = 0;
    virtual int muteRemoteAudioStream(uid_t uid, bool mute) = 0;
    virtual int muteRemoteVideoStream(uid_t uid, bool mute) = 0;
    // A remote user's playback volume, 0 to 100; the recorded signal's volume, 0 to 400.
    virtual int adjustUserPlaybackSignalVolume(uid_t uid, int volume) = 0;
    virtual int adjustRecordingSignalVolume(int volume) = 0;

    // Music mixing: one WAV file at a time, played `cycle` times (-1: until stopped) from
    // `startPos` milliseconds; pause, resume and stop need a mixed file.
    virtual int startAudioMixing(const char* filePath, bool loopback, int cycle) = 0;
    virtual int startAudioMixing(const char* filePath, bool loopback, int cycle, int startPos) = 0;
    virtual int pauseAudioMixing() = 0;
    virtual int resumeAudioMixing() = 0;
    virtual int stopAudioMixing() = 0;
    // Sound effects by sound id, each from its WAV file; one that plays to its end is reported by
    // onAudioEffectFinished. Positions and durations are milliseconds, volumes 0 to 100; the
    // current position is negative for a sound that does not play.
    virtual int preloadEffect(int soundId, const char* filePath, int startPos) = 0;
    virtual int playEffect(int soundId, const char* filePath, int loopCount, double pitch,
                           double pan, int gain, bool publish, int startPos) = 0;
    virtual int pauseEffect(int soundId) = 0;
    virtual int pauseAllEffects() = 0;
    virtual int resumeEffect(int soundId) = 0;
    virtual int stopEffect(int soundId) = 0;
    virtual int stopAllEffects() = 0;
    virtual int unloadEffect(int soundId) = 0;
    virtual int unloadAllEffects() = 0;
    virtual int setEffectsVolume(int volume) = 0;
    virtual int getEffectsVolume() = 0;
    virtual int setVolumeOfEffect(int soundId, int volume) = 0;
    virtual int getVolumeOfEffect(int soundId) = 0;
    virtual int setEffectPosition(int soundId, int pos) = 0;
    virtual int getEffectCurrentPosition(int soundId) = 0;
    virtual int getEffectDuration(const char* filePath) = 0;
    // Media relay to other channels; none runs in this engine.
    virtual int pauseAllChannelMediaRelay() = 0;
    virtual int resumeAllChannelMediaRelay() = 0;

    // The dual-stream mode of the main channel; enabling is the mode ENABLE or DISABLE.
    virtual int setDualStreamMode(SIMULCAST_STREAM_MODE mode,
                                  const SimulcastStreamConfig& streamConfig) = 0;
    virtual int enableDualStreamMode(bool enabled, const SimulcastStreamConfig& streamConfig) = 0;
    // Which of a remote user's streams the main channel receives.
    virtual int setRemoteVideoStreamType(uid_t uid, VIDEO_STREAM_TYPE streamType) = 0;

    // A new custom video track for pushed frames, or 4294967295 (all bits set) when none can
    // be made; destroying an unknown track fails.
    virtual video_track_id_t createCustomVideoTrack() = 0;
    virtual int destroyCustomVideoTrack(video_track_id_t videoTrackId) = 0;
    // The engine's monotonic clock in milliseconds, negative once the engine is unusable.
    virtual std::int64_t getCurrentMonotonicTimeInMs() = 0;

  protected:
    virtual ~IRtcEngine() = default;
};

class VIDOZ_SDK_API IRtcEngineEx : public IRtcEngine {
  public:
    // A null handler reports through the engine's own handler in its connection form.
    virtual int joinChannelEx(const char* token, const RtcConnection& connection,
                              const ChannelMediaOptions& options,
                              IRtcEngineEventHandler* eventHandler) = 0;
    virtual int updateChannelMediaOptionsEx(const ChannelMediaOptions& options,
                                            const RtcConnection& connection) = 0;
    virtual int leaveChannelEx(const RtcConnection& connection) = 0;
    virtual int muteLocalVideoStreamEx(bool mute, const RtcConnection& connection) = 0;
    virtual int muteLocalAudioStreamEx(bool mute, const RtcConnection& connection) = 0;
    virtual int setVideoEncoderConfigurationEx(const VideoEncoderConfiguration& config,
                                               const RtcConnection& connection) = 0;
    virtual int enableLoopbackRecordingEx(const RtcConnection& connection, bool enabled,
                                          const char* deviceName) = 0;
    virtual int enableAudioVolumeIndicationEx(int interval, int smooth, bool reportVad,
                                              const RtcConnection& connection) = 0;
    virtual int muteRemoteAudioStreamEx(uid_t uid, bool mute, const RtcConnection& connection) = 0;
    virtual int muteRemoteVideoStreamEx(uid_t uid, bool mute, const RtcConnection& connection) = 0;
    virtual int setDualStreamModeEx(SIMULCAST_STREAM_MODE mode,
                                    const SimulcastStreamConfig& streamConfig,
                                    const RtcConnection& connection) = 0;
    virtual int enableDualStreamModeEx(bool enabled, const SimulcastStreamConfig& streamConfig,
                                       const RtcConnection& connection) = 0;
    virtual int setRemoteVideoStreamTypeEx(uid_t uid, VIDEO_STREAM_TYPE streamType,
                                           const RtcConnection& connection) = 0;
    virtual int adjustUserPlaybackSignalVolumeEx(uid_t uid, int volume,
                                                 const RtcConnection& connection) = 0;
    virtual int adjustRecordingSignalVolumeEx(int volume, const RtcConnection& connection) = 0;
};

}  // namespace vidoz::rtc

extern "C" {
// The process's engine, made when there is none; null only when it cannot be made.
VIDOZ_SDK_API vidoz::rtc::IRtcEngine* createVidozRtcEngine();
VIDOZ_SDK_API const char* getVidozSdkVersion(int* build);
}
