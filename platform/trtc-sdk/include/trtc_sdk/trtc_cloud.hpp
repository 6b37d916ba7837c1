#pragma once
// The real-time cloud: one shared instance that makes sub-clouds, each a room member of its own
// with its callbacks, local preview, remote views and processing switch. Every call returns at
// once; results arrive through ITRTCCloudCallback on the sub-cloud's event thread.

#include <cstdint>
#include <string>

#include "trtc_sdk/trtc_callbacks.hpp"
#include "trtc_sdk/trtc_types.hpp"

#define TRTC_SDK_API __attribute__((visibility("default")))

namespace trtc {

// The sources that getScreenCaptureSources found; its buffers stay valid until release, which
// frees it.
class TRTC_SDK_API ITRTCScreenCaptureSourceList {
  public:
    virtual std::uint32_t getCount() = 0;
    // The source at index; an unknown-typed empty record past the end.
    virtual TRTCScreenCaptureSourceInfo getSourceInfo(std::uint32_t index) = 0;
    virtual void release() = 0;

  protected:
    virtual ~ITRTCScreenCaptureSourceList() = default;
};

// Devices of one kind, or one device; texts stay valid until release, which frees it.
class TRTC_SDK_API ITXDeviceCollection {
  public:
    virtual std::uint32_t getCount() = 0;
    // The device's identifier and display name; "" past the end.
    virtual const char* getDevicePID(std::uint32_t index) = 0;
    virtual const char* getDeviceName(std::uint32_t index) = 0;
    virtual void release() = 0;

  protected:
    virtual ~ITXDeviceCollection() = default;
};

class TRTC_SDK_API ITXDeviceInfo {
  public:
    virtual const char* getDevicePID() = 0;
    virtual const char* getDeviceName() = 0;
    virtual void release() = 0;

  protected:
    virtual ~ITXDeviceInfo() = default;
};

// The machine's microphones, speakers and cameras, shared by every cloud of the process. Lists
// and current devices are null for an unknown kind, and a current device for a kind without
// devices; the setters answer 0 or a negative code (unknown kind or device, volume over 100).
class TRTC_SDK_API ITXDeviceManager {
  public:
    virtual ITXDeviceCollection* getDevicesList(TXMediaDeviceType type) = 0;
    virtual std::int32_t setCurrentDevice(TXMediaDeviceType type, const char* deviceId) = 0;
    virtual ITXDeviceInfo* getCurrentDevice(TXMediaDeviceType type) = 0;
    virtual std::int32_t setCurrentDeviceVolume(TXMediaDeviceType type, std::uint32_t volume) = 0;
    virtual std::uint32_t getCurrentDeviceVolume(TXMediaDeviceType type) = 0;
    virtual std::int32_t setCurrentDeviceMute(TXMediaDeviceType type, bool mute) = 0;
    virtual bool getCurrentDeviceMute(TXMediaDeviceType type) = 0;
    // Device tests: the microphone's volume reported every interval ms (heard back when
    // playback is on), the speaker playing a WAV file; 0, or -1 for a missing file.
    virtual std::int32_t startMicDeviceTest(std::uint32_t interval) = 0;
    virtual std::int32_t startMicDeviceTest(std::uint32_t interval, bool playback) = 0;
    virtual std::int32_t stopMicDeviceTest() = 0;
    virtual std::int32_t startSpeakerDeviceTest(const char* filePath) = 0;
    virtual std::int32_t stopSpeakerDeviceTest() = 0;

  protected:
    virtual ~ITXDeviceManager() = default;
};

// One track of music: a WAV file played from startTimeMS to endTimeMS (0: its end), again
// loopCount times.
struct AudioMusicParam {
    std::int32_t id = 0;
    const char* path = nullptr;
    std::int32_t loopCount = 0;
    bool publish = false;
    bool isShortFile = false;
    std::int64_t startTimeMS = 0;
    std::int64_t endTimeMS = 0;
};

// Reports of one track of music, on its playing thread: its start (0 or a negative code), its
// position about every 100 ms of playing and its end.
class TRTC_SDK_API ITXMusicPlayObserver {
  public:
    virtual ~ITXMusicPlayObserver() = default;
    virtual void onStart(std::int32_t id, std::int32_t errCode) = 0;
    virtual void onPlayProgress(std::int32_t id, std::int64_t curPtsMS,
                                std::int64_t durationMS) = 0;
    virtual void onComplete(std::int32_t id, std::int32_t errCode) = 0;
};

// Reports of preloading a track of music: its progress (100 once loaded) or its failure.
class TRTC_SDK_API ITXMusicPreloadObserver {
  public:
    virtual ~ITXMusicPreloadObserver() = default;
    virtual void onLoadProgress(std::int32_t id, std::int32_t progress) = 0;
    virtual void onLoadError(std::int32_t id, std::int32_t errorCode) = 0;
};

// Music of one cloud, played in real time; its calls must not overlap (a call that meets
// another is logged as such). Positions and durations are -1 for unknown music or files.
class TRTC_SDK_API ITXAudioEffectManager {
  public:
    virtual void setMusicObserver(std::int32_t musicId, ITXMusicPlayObserver* observer) = 0;
    virtual void setPreloadObserver(ITXMusicPreloadObserver* observer) = 0;
    virtual void startPlayMusic(AudioMusicParam musicParam) = 0;
    virtual void stopPlayMusic(std::int32_t id) = 0;
    virtual void pausePlayMusic(std::int32_t id) = 0;
    virtual void resumePlayMusic(std::int32_t id) = 0;
    virtual void setAllMusicVolume(std::int32_t volume) = 0;
    virtual void setMusicPublishVolume(std::int32_t id, std::int32_t volume) = 0;
    virtual void setMusicPlayoutVolume(std::int32_t id, std::int32_t volume) = 0;
    virtual void setMusicPitch(std::int32_t id, float pitch) = 0;
    virtual void setMusicSpeedRate(std::int32_t id, float speedRate) = 0;
    virtual std::int32_t getMusicCurrentPosInMS(std::int32_t id) = 0;
    virtual std::int32_t getMusicDurationInMS(const char* path) = 0;
    virtual void seekMusicToPosInTime(std::int32_t id, std::int32_t pts) = 0;
    virtual void setMusicScratchSpeedRate(std::int32_t id, float scratchSpeedRate) = 0;
    virtual void preloadMusic(AudioMusicParam preloadParam) = 0;

  protected:
    virtual ~ITXAudioEffectManager() = default;
};

class TRTC_SDK_API ITRTCCloud {
  public:
    virtual ~ITRTCCloud() = default;

    // Only the shared instance makes and ends sub-clouds; a sub-cloud answers null and ignores.
    virtual ITRTCCloud* createSubCloud() = 0;
    virtual void destroySubCloud(ITRTCCloud* subCloud) = 0;

    virtual void addCallback(ITRTCCloudCallback* callback) = 0;
    virtual void removeCallback(ITRTCCloudCallback* callback) = 0;

    virtual void enterRoom(const TRTCParams& params, TRTCAppScene scene) = 0;
    virtual void exitRoom() = 0;
    virtual void switchRole(TRTCRoleType role) = 0;
    virtual void switchRoom(const TRTCSwitchRoomConfig& config) = 0;
    virtual void setDefaultStreamRecvMode(bool autoRecvAudio, bool autoRecvVideo) = 0;

    // A new publishing task, named in onStartPublishMediaStream ("task-<n>"); it fails outside a
    // room, without a target, or for a mixing mode without a mixing configuration.
    virtual void startPublishMediaStream(TRTCPublishTarget* target, TRTCStreamEncoderParam* params,
                                         TRTCStreamMixingConfig* config) = 0;
    virtual void updatePublishMediaStream(const char* taskId, TRTCPublishTarget* target,
                                          TRTCStreamEncoderParam* params,
                                          TRTCStreamMixingConfig* config) = 0;
    virtual void stopPublishMediaStream(const char* taskId) = 0;

    // view is the platform window to draw into; null draws nowhere but frames still flow.
    virtual void startLocalPreview(void* view) = 0;
    virtual void stopLocalPreview() = 0;
    // 0, or -1 for a format other than BGRA32/RGBA32 or a buffer type other than Buffer.
    virtual std::int32_t setLocalVideoRenderCallback(TRTCVideoPixelFormat format,
                                                     TRTCVideoBufferType type,
                                                     ITRTCVideoRenderCallback* callback) = 0;
    // A remote user's video is rendered while its view runs: frames of that user then reach the
    // remote render callback registered for the user (view is the window, or null).
    virtual void startRemoteView(const char* userId, TRTCVideoStreamType streamType,
                                 void* view) = 0;
    virtual void stopRemoteView(const char* userId, TRTCVideoStreamType streamType) = 0;
    // 0, or -1 for no user, or a format or buffer type as for the local render callback.
    virtual std::int32_t setRemoteVideoRenderCallback(const char* userId,
                                                      TRTCVideoPixelFormat format,
                                                      TRTCVideoBufferType type,
                                                      ITRTCVideoRenderCallback* callback) = 0;
    // Drawing and encoding of the camera's picture and of remote users' pictures.
    virtual void setLocalRenderParams(const TRTCRenderParams& params) = 0;
    virtual void setRemoteRenderParams(const char* userId, TRTCVideoStreamType streamType,
                                       const TRTCRenderParams& params) = 0;
    virtual void setVideoEncoderParam(const TRTCVideoEncParam& params) = 0;
    virtual void stopAllRemoteView() = 0;
    // A muted local stream is not sent: the room sees this user's video unavailable. A muted
    // remote user's frames are not rendered, nor anyone's while all are muted.
    virtual void muteLocalVideo(TRTCVideoStreamType streamType, bool mute) = 0;
    virtual void muteRemoteVideoStream(const char* userId, TRTCVideoStreamType streamType,
                                       bool mute) = 0;
    virtual void muteAllRemoteVideoStreams(bool mute) = 0;

    // Audio: the microphone and its quality, mutes, volumes (0 to 150; others are held at the
    // nearest bound), the system sound loopback and the volume reports' interval (ms, 0 off).
    virtual void startLocalAudio(TRTCAudioQuality quality) = 0;
    virtual void stopLocalAudio() = 0;
    virtual void muteLocalAudio(bool mute) = 0;
    virtual void muteRemoteAudio(const char* userId, bool mute) = 0;
    virtual void muteAllRemoteAudio(bool mute) = 0;
    virtual void setRemoteAudioVolume(const char* userId, std::int32_t volume) = 0;
    virtual void setAudioCaptureVolume(std::int32_t volume) = 0;
    virtual void setAudioPlayoutVolume(std::int32_t volume) = 0;
    virtual void startSystemAudioLoopback(const char* deviceName) = 0;
    virtual void stopSystemAudioLoopback() = 0;
    virtual void setSystemAudioLoopbackVolume(std::uint32_t volume) = 0;
    virtual void enableAudioVolumeEvaluation(std::uint32_t interval, bool enableVad) = 0;

    virtual ITXDeviceManager* getDeviceManager() = 0;
    // The small stream beside the big one, and which stream of a remote user to receive; 0 or
    // -1 for no user.
    virtual std::int32_t enableSmallVideoStream(bool enable,
                                                const TRTCVideoEncParam& smallVideoEncParam) = 0;
    virtual std::int32_t setRemoteVideoStreamType(const char* userId,
                                                  TRTCVideoStreamType streamType) = 0;
    // The watermark of a stream: an image at a fraction of the picture (offsets and width ratio
    // of 0 to 1); a null source removes it. A file source is read at once; one that is not a
    // readable PNG shows nothing.
    virtual void setWaterMark(TRTCVideoStreamType streamType, const char* srcData,
                              TRTCWaterMarkSrcType srcType, std::uint32_t nWidth,
                              std::uint32_t nHeight, float xOffset, float yOffset,
                              float fWidthRatio, bool isVisibleOnLocalPreview) = 0;
    // Recording into a WAV file: 0; -1 without a path, -2 while recording, -3 when the file
    // cannot be made.
    virtual std::int32_t startAudioRecording(const TRTCAudioRecordingParams& params) = 0;
    virtual void stopAudioRecording() = 0;
    virtual ITXAudioEffectManager* getAudioEffectManager() = 0;

    // Screen sharing of the selected source (the main screen when none is selected) on the big or
    // the sub stream; encParam null keeps the encoder's settings. Each change is reported through
    // onScreenCaptureStarted, Paused, Resumed or Stoped; a source the current list does not hold,
    // or another stream type, is reported through onError.
    virtual ITRTCScreenCaptureSourceList* getScreenCaptureSources(const SIZE& thumbSize,
                                                                  const SIZE& iconSize) = 0;
    virtual void selectScreenCaptureTarget(const TRTCScreenCaptureSourceInfo& source,
                                           const RECT& captureRect,
                                           const TRTCScreenCaptureProperty& property) = 0;
    virtual void startScreenCapture(void* view, TRTCVideoStreamType streamType,
                                    TRTCVideoEncParam* encParam) = 0;
    virtual void stopScreenCapture() = 0;
    virtual void pauseScreenCapture() = 0;
    virtual void resumeScreenCapture() = 0;

    // Custom capture: frames that the caller sends in place of a capturing device, per stream.
    // sendCustomVideoData takes a frame only while its stream is enabled, BGRA32 or RGBA32 in a
    // plain memory buffer of at least width x height x 4 bytes; others are refused and logged.
    virtual void enableCustomVideoCapture(TRTCVideoStreamType streamType, bool enable) = 0;
    // A timestamp for a custom frame: milliseconds of the cloud's monotonic clock.
    virtual std::uint64_t generateCustomPTS() = 0;
    virtual void sendCustomVideoData(TRTCVideoStreamType streamType, TRTCVideoFrame* frame) = 0;

    virtual std::int32_t setLocalVideoCustomProcessCallback(ITRTCVideoFrameCallback* callback) = 0;
    // 0, or -1 when enabling with a format or buffer type the cloud cannot deliver.
    virtual std::int32_t enableLocalVideoCustomProcess(bool enable, TRTCVideoPixelFormat format,
                                                       TRTCVideoBufferType type) = 0;

    virtual void setLogLevel(TRTCLogLevel level) = 0;
    virtual void setLogCompressEnabled(bool enabled) = 0;
    // The directory that receives the cloud's log file "trtc-sdk.log".
    virtual void setLogDirPath(const char* path) = 0;

    // One JSON object naming "api" and its "params"; the answer text, empty for a call that the
    // cloud does not take (not JSON, no api name, an unknown api).
    virtual std::string callExperimentalAPI(const char* json) = 0;
    virtual const char* getSDKVersion() = 0;
};

// The process's shared instance (never destroyed).
TRTC_SDK_API ITRTCCloud* getTRTCShareInstance();

// The process-wide network settings.
class TRTC_SDK_API V2TXLivePremier {
  public:
    virtual ~V2TXLivePremier() = default;
    // 0, or -1 for an empty host or port 0.
    virtual std::int32_t setSocks5Proxy(const char* host, std::uint32_t port, const char* username,
                                        const char* password,
                                        const V2TXLiveSocks5ProxyConfig& config) = 0;
};

TRTC_SDK_API V2TXLivePremier* getV2TXLivePremierShareInstance();

}  // namespace trtc
